#!/usr/bin/env python3
"""Draws the dish-making kitchen: trays, hints, the oven, and every ingredient and layer of the
pizza, the burger and the donut, plus the finished dishes on the choice cards.

The layers of a dish share one canvas and one centre, so the scene puts them all at the same
point and they stack up as they appear; the finished dishes are drawn from the very same layer
pictures, so a card shows exactly what the child will make. 100 px = 1 world unit.

    python3 make_dish_art.py        # rewrites the SVGs in this folder
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#3a2a1a"
SW = 5

OUT = {}


def svg(name, w, h, body, note):
    OUT[name] = (w, h, body, note)


def doc(w, h, body, note):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'  <!-- {note} -->\n'
            f'  <g stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round" stroke-linecap="round">\n'
            f'{body}\n  </g>\n</svg>\n')


def g(body, tx=0, ty=0, s=1.0, extra=""):
    return f'<g transform="translate({tx:.1f},{ty:.1f}) scale({s:.3f})" {extra}>{body}</g>'


def shine(cx, cy, rx, ry, rot=-20):
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#ffffff" stroke="none" opacity="0.55" '
            f'transform="rotate({rot} {cx} {cy})"/>')


def scatter(seed, n, cx, cy, rmin, rmax, spread=1.0):
    """Points spread evenly over a ring, jittered: toppings that never clump in one place."""
    rnd = random.Random(seed)
    pts = []
    for i in range(n):
        a = (i + rnd.uniform(0.15, 0.85)) / n * 2 * math.pi
        r = math.sqrt(rnd.uniform((rmin / rmax) ** 2, 1)) * rmax
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a) * spread, rnd.uniform(0, 360)))
    return pts


# ------------------------------------------------------------------------- pizza (560 canvas)
PZ = 560
C = PZ / 2


def pizza_dough(baked=False):
    crust = "#d9893a" if baked else "#f4d08a"
    inner = "#e8a957" if baked else "#fbe3b0"
    return (f'<circle cx="{C}" cy="{C}" r="262" fill="{crust}"/>'
            f'<circle cx="{C}" cy="{C}" r="222" fill="{inner}" stroke-width="3" stroke-dasharray="10 14"/>'
            + ''.join(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="6" fill="{"#b8692a" if baked else "#e9c27a"}" stroke="none"/>'
                      for x, y, _ in scatter(3, 14, C, C, 232, 252)))


def pizza_sauce():
    path = []
    for i in range(36):
        a = i / 36 * 2 * math.pi
        r = 212 + 9 * math.sin(i * 2.7)
        path.append(f'{C + r * math.cos(a):.1f},{C + r * math.sin(a):.1f}')
    return f'<polygon points="{" ".join(path)}" fill="#e2412f"/>' + shine(C - 80, C - 90, 60, 22)


def pizza_cheese(baked=False):
    blobs = []
    for x, y, _ in scatter(7, 16, C, C, 60, 185):
        blobs.append(f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{50}" ry="{36}" '
                     f'transform="rotate({(x * 7) % 90:.0f} {x:.0f} {y:.0f})"/>')
    fill = "#ffcf4a" if baked else "#fff1a8"
    out = f'<g fill="{fill}" stroke-width="3.5">' + ''.join(blobs) + '</g>'
    out += f'<circle cx="{C}" cy="{C}" r="120" fill="{fill}" stroke="none"/>'
    if baked:
        out += ''.join(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="9" fill="#e39a33" stroke="none"/>'
                       for x, y, _ in scatter(9, 12, C, C, 30, 180))
    return out


def salami_slice(x, y):
    return (f'<circle cx="{x:.0f}" cy="{y:.0f}" r="34" fill="#c9302c"/>'
            f'<g fill="#f5b3a3" stroke="none"><circle cx="{x - 10:.0f}" cy="{y - 8:.0f}" r="5"/>'
            f'<circle cx="{x + 12:.0f}" cy="{y + 4:.0f}" r="4"/><circle cx="{x - 2:.0f}" cy="{y + 14:.0f}" r="4"/></g>')


def mushroom_slice(x, y, rot):
    return (f'<g transform="rotate({rot:.0f} {x:.0f} {y:.0f})">'
            f'<path d="M{x - 28:.0f},{y + 2:.0f} Q{x - 28:.0f},{y - 26:.0f} {x:.0f},{y - 26:.0f} '
            f'Q{x + 28:.0f},{y - 26:.0f} {x + 28:.0f},{y + 2:.0f} Z" fill="#c8a27c" stroke-width="4"/>'
            f'<rect x="{x - 10:.0f}" y="{y:.0f}" width="20" height="22" rx="6" fill="#efe0c8" stroke-width="4"/></g>')


def pepper_ring(x, y, rot):
    return (f'<g transform="rotate({rot:.0f} {x:.0f} {y:.0f})"><path d="M{x - 26:.0f},{y:.0f} '
            f'q0,-24 26,-24 q26,0 26,24 q0,22 -26,22 q-26,0 -26,-22 Z M{x - 14:.0f},{y:.0f} q0,-12 14,-12 '
            f'q14,0 14,12 q0,10 -14,10 q-14,0 -14,-10 Z" fill="#4fb548" fill-rule="evenodd" stroke-width="4"/></g>')


def olive(x, y):
    return (f'<circle cx="{x:.0f}" cy="{y:.0f}" r="17" fill="#2e2a35" stroke-width="4"/>'
            f'<circle cx="{x:.0f}" cy="{y:.0f}" r="6" fill="#7a3b2e" stroke="none"/>')


def basil(x, y, rot):
    return (f'<g transform="rotate({rot:.0f} {x:.0f} {y:.0f})"><path d="M{x - 30:.0f},{y:.0f} '
            f'Q{x:.0f},{y - 26:.0f} {x + 30:.0f},{y:.0f} Q{x:.0f},{y + 24:.0f} {x - 30:.0f},{y:.0f} Z" '
            f'fill="#3f9c3a" stroke-width="4"/><path d="M{x - 24:.0f},{y:.0f} H{x + 22:.0f}" '
            f'stroke="#8fd07a" stroke-width="3"/></g>')


PIZZA_TOPPINGS = {
    "salami": lambda: ''.join(salami_slice(x, y) for x, y, _ in scatter(11, 7, C, C, 60, 165)),
    "mushroom": lambda: ''.join(mushroom_slice(x, y, r) for x, y, r in scatter(12, 6, C, C, 40, 175)),
    "pepper": lambda: ''.join(pepper_ring(x, y, r) for x, y, r in scatter(13, 6, C, C, 50, 170)),
    "olive": lambda: ''.join(olive(x, y) for x, y, _ in scatter(14, 8, C, C, 30, 180)),
    "basil": lambda: ''.join(basil(x, y, r) for x, y, r in scatter(15, 5, C, C, 20, 150)),
}


def whole_pizza(baked):
    return (pizza_dough(baked) + pizza_sauce() + pizza_cheese(baked) +
            ''.join(f() for f in PIZZA_TOPPINGS.values()))


svg("pizza_dough_layer", PZ, PZ, pizza_dough(), "The dough rolled out round, ready for sauce.")
svg("pizza_sauce_layer", PZ, PZ, pizza_sauce(), "Tomato sauce spread on the dough, a rim left free.")
svg("pizza_cheese_layer", PZ, PZ, pizza_cheese(), "Soft white cheese in blobs.")
for k, f in PIZZA_TOPPINGS.items():
    svg(f"pizza_{k}_layer", PZ, PZ, f(), f"{k.capitalize()} scattered over the pizza.")
svg("pizza_baked", PZ, PZ, whole_pizza(True), "The baked pizza: golden crust, bubbly browned cheese.")
svg("pizza_board", 760, 620,
    '<rect x="14" y="284" width="170" height="52" rx="26" fill="#b97a45"/>'
    '<circle cx="38" cy="310" r="10" fill="#8a5530"/>'
    '<circle cx="450" cy="310" r="296" fill="#d69a5c"/>'
    '<circle cx="450" cy="310" r="270" fill="#e4b079" stroke="none"/>'
    '<path d="M230,180 Q300,140 360,150 M560,470 Q620,450 660,400 M240,430 Q270,470 320,490" '
    'fill="none" stroke="#c98b51" stroke-width="5"/>',
    "A round wooden pizza board with a handle on the left; the pizza sits at (+70, 0) from the centre.")

# the ingredients on the trays (300 x 240)
TW, TH = 300, 240


def bowl(fill_body, inside, rim="#ffffff", body="#7fc4e8"):
    return (f'<path d="M28,110 Q34,222 150,224 Q266,222 272,110 Z" fill="{body}"/>'
            f'<ellipse cx="150" cy="110" rx="124" ry="34" fill="{rim}"/>'
            f'<ellipse cx="150" cy="112" rx="104" ry="24" fill="{fill_body}"/>' + inside +
            '<path d="M60,150 Q80,196 130,206" fill="none" stroke="#ffffff" stroke-width="8" opacity="0.6"/>')


svg("pizza_dough", TW, TH,
    '<ellipse cx="150" cy="200" rx="130" ry="26" fill="#e7c68f"/>'
    '<path d="M40,190 Q40,70 150,66 Q260,70 260,190 Z" fill="#fbe3b0"/>'
    '<path d="M80,120 Q110,92 150,96" fill="none" stroke="#ffffff" stroke-width="10" opacity="0.8"/>'
    '<g fill="#f0d39c" stroke="none"><circle cx="90" cy="210" r="6"/><circle cx="200" cy="214" r="5"/>'
    '<circle cx="236" cy="200" r="4"/></g>',
    "A soft ball of dough on a floury patch.")
svg("pizza_sauce", TW, TH, bowl("#e2412f", '<path d="M110,108 q20,-14 44,0 q20,12 40,-2" fill="none" '
    'stroke="#ff7a5c" stroke-width="6"/>') +
    '<path d="M214,44 L236,118" stroke-width="12"/><ellipse cx="212" cy="40" rx="18" ry="12" fill="#c0392b"/>',
    "A bowl of red tomato sauce with a spoon.")
svg("pizza_cheese", TW, TH,
    '<path d="M30,180 L200,70 L272,150 L272,200 L30,200 Z" fill="#ffd84d"/>'
    '<path d="M30,180 L272,150" fill="none"/>'
    '<g fill="#f2b722" stroke-width="3"><ellipse cx="110" cy="185" rx="16" ry="9"/><ellipse cx="200" cy="180" '
    'rx="12" ry="8"/><ellipse cx="240" cy="112" rx="9" ry="6"/><ellipse cx="160" cy="120" rx="10" ry="6"/></g>',
    "A wedge of yellow cheese with holes.")
svg("pizza_salami", TW, TH,
    '<rect x="30" y="60" width="150" height="110" rx="55" fill="#b3282a"/>'
    '<ellipse cx="180" cy="115" rx="26" ry="55" fill="#d8473d"/>' + salami_slice(210, 170) + salami_slice(250, 120)
    + '<g fill="#f5b3a3" stroke="none"><circle cx="80" cy="100" r="5"/><circle cx="120" cy="130" r="5"/>'
    '<circle cx="70" cy="140" r="4"/></g>',
    "A salami with two slices cut off.")
svg("pizza_mushroom", TW, TH,
    ''.join(g('<path d="M-70,10 Q-70,-60 0,-60 Q70,-60 70,10 Z" fill="#b98b61"/>'
              '<rect x="-24" y="6" width="48" height="56" rx="14" fill="#f1e4cc"/>'
              '<g fill="#ead9bd" stroke="none"><circle cx="-30" cy="-30" r="9"/><circle cx="22" cy="-38" r="7"/></g>',
              x, y, s) for x, y, s in ((100, 130, 1.0), (210, 150, 0.85))),
    "Two brown mushrooms.")
svg("pizza_pepper", TW, TH,
    '<path d="M150,70 Q60,60 56,140 Q60,214 120,210 Q150,196 180,210 Q240,214 244,140 Q240,60 150,70 Z" '
    'fill="#4fb548"/><path d="M150,70 Q146,40 166,26" fill="none" stroke="#2f7a2a" stroke-width="12"/>'
    '<path d="M150,78 V200" fill="none" stroke="#3a9a35" stroke-width="5"/>' + shine(100, 110, 18, 34, 10),
    "A shiny green pepper.")
svg("pizza_olive", TW, TH, bowl("#f5e7c6", ''.join(olive(x, y) for x, y in
    ((110, 108), (150, 100), (190, 110), (130, 120), (172, 124)))),
    "A bowl of black olives.")
svg("pizza_basil", TW, TH,
    '<path d="M150,220 Q150,140 150,90" fill="none" stroke="#2f7a2a" stroke-width="8"/>'
    + g('<path d="M0,0 Q40,-44 90,-20 Q50,30 0,0 Z" fill="#3f9c3a"/>', 150, 150)
    + g('<path d="M0,0 Q-40,-44 -90,-20 Q-50,30 0,0 Z" fill="#46a83f"/>', 150, 130)
    + g('<path d="M0,0 Q30,-60 0,-100 Q-30,-60 0,0 Z" fill="#4fb548"/>', 150, 96),
    "A sprig of basil leaves.")

# ------------------------------------------------------------------------ burger (520 x 160)
BW, BH = 520, 160


def bun_bottom():
    return ('<path d="M40,60 Q40,130 260,134 Q480,130 480,60 Z" fill="#e9a150"/>'
            '<rect x="36" y="40" width="448" height="34" rx="17" fill="#f7d9a0"/>')


def bun_top():
    seeds = ''.join(f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="7" ry="4" fill="#fff6dc" stroke-width="2.5" '
                    f'transform="rotate({r:.0f} {x:.0f} {y:.0f})"/>'
                    for x, y, r in ((150, 60, -20), (210, 40, 10), (270, 34, -5), (330, 44, 20), (380, 66, -15),
                                    (240, 76, 30), (310, 80, -25), (190, 86, 5)))
    return ('<path d="M34,126 Q30,14 260,12 Q490,14 486,126 Q486,146 260,146 Q34,146 34,126 Z" fill="#eda04f"/>'
            + seeds + shine(170, 46, 60, 16, -12))


BURGER_LAYERS = {
    "lettuce": ('<path d="M24,80 q30,-40 60,-4 q30,-40 60,-4 q30,-40 60,-4 q30,-40 60,-4 q30,-40 60,-4 '
                'q30,-40 60,-4 q30,-40 60,-4 q26,40 -20,60 L50,120 Q0,110 24,80 Z" fill="#7cc44c"/>'
                '<path d="M60,96 Q260,70 470,92" fill="none" stroke="#b6e48c" stroke-width="5"/>'),
    "patty": ('<rect x="44" y="50" width="432" height="70" rx="35" fill="#7a4626"/>'
              '<path d="M90,74 q20,-8 40,0 M200,96 q20,-8 40,0 M320,72 q20,-8 40,0 M400,100 q14,-6 28,0" '
              'fill="none" stroke="#a5673d" stroke-width="5"/>'),
    "cheese": ('<path d="M40,60 H480 L470,80 L400,84 L380,124 L350,84 L200,86 L170,132 L140,86 L50,84 Z" '
               'fill="#ffcc33"/>'),
    "tomato": ''.join(f'<ellipse cx="{x}" cy="84" rx="82" ry="30" fill="#e8453a"/>'
                      f'<ellipse cx="{x}" cy="82" rx="56" ry="17" fill="#ff8a70" stroke-width="3"/>'
                      f'<g fill="#fff1c9" stroke="none"><circle cx="{x - 20}" cy="82" r="5"/>'
                      f'<circle cx="{x + 18}" cy="80" r="5"/><circle cx="{x}" cy="88" r="4"/></g>'
                      for x in (130, 260, 390)),
    "onion": ''.join(f'<ellipse cx="{x}" cy="82" rx="70" ry="24" fill="none" stroke="#9b5fb0" stroke-width="9"/>'
                     f'<ellipse cx="{x}" cy="82" rx="70" ry="24" fill="none" stroke="#e7c4f0" stroke-width="4"/>'
                     for x in (110, 200, 300, 400)),
    "pickles": ''.join(f'<ellipse cx="{x}" cy="{y}" rx="40" ry="20" fill="#6aa33a"/>'
                       f'<ellipse cx="{x}" cy="{y}" rx="26" ry="11" fill="#a9d36a" stroke="none"/>'
                       f'<g fill="#4f7f2a" stroke="none"><circle cx="{x - 8}" cy="{y}" r="3"/>'
                       f'<circle cx="{x + 8}" cy="{y - 2}" r="3"/></g>'
                       for x, y in ((110, 86), (210, 78), (310, 86), (410, 80))),
    "ketchup": ('<path d="M60,74 Q100,52 140,76 Q170,112 200,78 Q240,52 270,80 Q300,114 330,78 Q370,52 400,80 '
                'Q430,110 460,74" fill="none" stroke="#3a2a1a" stroke-width="26"/>'
                '<path d="M60,74 Q100,52 140,76 Q170,112 200,78 Q240,52 270,80 Q300,114 330,78 Q370,52 400,80 '
                'Q430,110 460,74" fill="none" stroke="#d92b22" stroke-width="16"/>'),
    "mustard": ('<path d="M70,86 Q110,60 150,84 Q190,108 230,82 Q270,58 310,84 Q350,108 390,82 Q420,66 450,86" '
                'fill="none" stroke="#3a2a1a" stroke-width="22"/>'
                '<path d="M70,86 Q110,60 150,84 Q190,108 230,82 Q270,58 310,84 Q350,108 390,82 Q420,66 450,86" '
                'fill="none" stroke="#ffd21f" stroke-width="12"/>'),
}
BURGER_ORDER = ["lettuce", "patty", "cheese", "tomato", "onion", "pickles", "ketchup", "mustard"]
BURGER_STEP = 42  # px each layer sits above the one before

svg("burger_bun_bottom", BW, BH, bun_bottom(), "The bottom half of the bun, cut side up.")
svg("burger_bun_top", BW, BH, bun_top(), "The top half of the bun with sesame seeds.")
for k in BURGER_ORDER:
    svg(f"burger_{k}_layer", BW, BH, BURGER_LAYERS[k], f"The burger's {k} layer, seen from the side.")
svg("plate", 660, 200,
    '<ellipse cx="330" cy="110" rx="318" ry="80" fill="#ffffff"/>'
    '<ellipse cx="330" cy="104" rx="240" ry="52" fill="#eaf4fb" stroke-width="3"/>'
    '<ellipse cx="330" cy="110" rx="318" ry="80" fill="none" stroke="#7fc4e8" stroke-width="3" '
    'stroke-dasharray="2 16" transform="translate(0,-4) scale(1,0.98)"/>',
    "A white plate with a blue dotted rim, seen a little from above.")

svg("plate_round", 620, 620,
    '<circle cx="310" cy="310" r="300" fill="#ffffff"/>'
    '<circle cx="310" cy="310" r="220" fill="#eaf4fb" stroke-width="3"/>'
    '<circle cx="310" cy="310" r="262" fill="none" stroke="#7fc4e8" stroke-width="6" stroke-dasharray="2 22"/>',
    "A round white plate seen from above, for the donut.")
svg("burger_lettuce", TW, TH,
    '<path d="M150,210 Q40,214 40,130 Q40,50 150,44 Q260,50 260,130 Q260,214 150,210 Z" fill="#7cc44c"/>'
    '<path d="M150,206 Q110,130 150,50 M150,150 L96,110 M150,120 L206,86 M150,176 L212,140" fill="none" '
    'stroke="#b6e48c" stroke-width="6"/>', "A fresh head of lettuce.")
svg("burger_patty", TW, TH,
    '<ellipse cx="150" cy="170" rx="130" ry="40" fill="#5f361d"/>'
    '<ellipse cx="150" cy="140" rx="130" ry="52" fill="#7a4626"/>'
    '<path d="M70,130 q20,-10 40,0 M150,150 q20,-10 40,0 M110,110 q16,-8 32,0 M196,118 q16,-8 32,0" '
    'fill="none" stroke="#a5673d" stroke-width="6"/>', "A juicy round burger patty.")
svg("burger_cheese", TW, TH,
    '<path d="M40,70 L240,40 L270,170 L70,200 Z" fill="#ffcc33"/>'
    '<path d="M70,200 L80,224 L110,196" fill="#ffcc33"/>' + shine(110, 90, 40, 10, -8),
    "A square slice of cheese.")
svg("burger_tomato", TW, TH,
    '<circle cx="150" cy="134" r="92" fill="#e8453a"/>'
    '<path d="M120,48 l30,20 l30,-20 l-10,30 l26,10 l-46,4 l-46,-4 l26,-10 Z" fill="#4fb548" stroke-width="4"/>'
    + shine(104, 110, 20, 34, 20), "A round red tomato.")
svg("burger_onion", TW, TH,
    '<path d="M150,34 Q130,60 84,96 Q40,140 70,190 Q110,228 150,226 Q190,228 230,190 Q260,140 216,96 '
    'Q170,60 150,34 Z" fill="#c98ad8"/>'
    '<path d="M150,60 Q110,120 120,220 M150,60 Q190,120 180,220" fill="none" stroke="#e7c4f0" stroke-width="5"/>'
    '<path d="M140,226 l-10,10 M160,226 l10,10" fill="none" stroke-width="4"/>', "A purple onion.")
svg("burger_pickles", TW, TH,
    '<rect x="70" y="52" width="160" height="176" rx="30" fill="#d8f0c0" opacity="0.95"/>'
    '<rect x="62" y="30" width="176" height="40" rx="12" fill="#e8453a"/>'
    + ''.join(f'<ellipse cx="{x}" cy="{y}" rx="22" ry="44" fill="#6aa33a" stroke-width="4"/>'
              for x, y in ((116, 150), (150, 160), (186, 146)))
    + shine(96, 110, 10, 40, 0), "A jar of green pickles with a red lid.")


def bottle(body, cap, nozzle):
    return (f'<path d="M100,226 Q80,226 82,200 L90,90 Q96,70 120,66 H180 Q204,70 210,90 L218,200 '
            f'Q220,226 200,226 Z" fill="{body}"/>'
            f'<rect x="118" y="34" width="64" height="38" rx="10" fill="{cap}"/>'
            f'<path d="M138,34 L146,6 H154 L162,34 Z" fill="{nozzle}"/>' + shine(112, 140, 10, 44, 0))


svg("burger_ketchup", TW, TH, bottle("#d92b22", "#ffffff", "#ffffff") +
    '<path d="M126,130 q24,-26 48,0 q-24,40 -48,0 Z" fill="#4fb548" stroke-width="4"/>',
    "A red ketchup bottle with a tomato leaf on it.")
svg("burger_mustard", TW, TH, bottle("#ffd21f", "#e8453a", "#e8453a") +
    '<circle cx="150" cy="140" r="22" fill="#ffffff" stroke-width="4"/>',
    "A yellow mustard bottle.")

# ------------------------------------------------------------------------- donut (500 canvas)
DZ = 500
D = DZ / 2
RING_IN, RING_OUT = 62, 222


def ring_scatter(seed, n):
    return scatter(seed, n, D, D, RING_IN + 34, RING_OUT - 40)


def donut_base():
    def ring(r_out, r_in):
        return (f'M{D + r_out},{D} A{r_out},{r_out} 0 1,0 {D - r_out},{D} A{r_out},{r_out} 0 1,0 {D + r_out},{D} Z '
                f'M{D + r_in},{D} A{r_in},{r_in} 0 1,1 {D - r_in},{D} A{r_in},{r_in} 0 1,1 {D + r_in},{D} Z')
    return (f'<path d="{ring(RING_OUT, RING_IN)}" fill="#e0a15e" fill-rule="evenodd"/>'
            f'<path d="{ring(RING_OUT - 30, RING_IN + 18)}" fill="#eab272" fill-rule="evenodd" stroke="none"/>')


def icing(color, light):
    pts = []
    for i in range(48):
        a = i / 48 * 2 * math.pi
        r = RING_OUT - 22 + (16 if i % 6 == 0 else 0) + 6 * math.sin(i * 1.7)
        pts.append(f'{D + r * math.cos(a):.1f},{D + r * math.sin(a):.1f}')
    return (f'<path d="M{" L".join(pts)} Z M{D + RING_IN + 14},{D} A{RING_IN + 14},{RING_IN + 14} 0 1,0 '
            f'{D - RING_IN - 14},{D} A{RING_IN + 14},{RING_IN + 14} 0 1,0 {D + RING_IN + 14},{D} Z" '
            f'fill="{color}" fill-rule="evenodd"/>'
            f'<path d="M{D - 150},{D - 70} A170,170 0 0,1 {D - 40},{D - 160}" fill="none" stroke="{light}" '
            f'stroke-width="14" opacity="0.8"/>')


CREAMS = {
    "chocolate": ("#7b4a2e", "#a8744f"),
    "strawberry": ("#ff8fb8", "#ffc4da"),
    "vanilla": ("#ffe6a8", "#fff8e6"),
    "blueberry": ("#7d8cf0", "#b9c2ff"),
}
SPRINKLE_COLORS = ["#ff5b5b", "#ffd21f", "#4fb548", "#4aa8ff", "#c86bff", "#ff9a2e"]


def heart(x, y, s, rot, fill):
    return (f'<path transform="translate({x:.0f},{y:.0f}) rotate({rot:.0f}) scale({s})" '
            f'd="M0,10 C-22,-6 -14,-24 0,-12 C14,-24 22,-6 0,10 Z" fill="{fill}" stroke-width="{SW / s:.1f}"/>')


def star(x, y, s, rot, fill):
    pts = []
    for i in range(10):
        r = 16 if i % 2 == 0 else 7
        a = math.pi / 5 * i - math.pi / 2
        pts.append(f'{r * math.cos(a):.1f},{r * math.sin(a):.1f}')
    return (f'<polygon transform="translate({x:.0f},{y:.0f}) rotate({rot:.0f}) scale({s})" '
            f'points="{" ".join(pts)}" fill="{fill}" stroke-width="{SW / s:.1f}"/>')


def cherry(x, y):
    return (f'<path d="M{x:.0f},{y - 14:.0f} Q{x + 6:.0f},{y - 44:.0f} {x + 26:.0f},{y - 52:.0f}" fill="none" '
            f'stroke="#4f7f2a" stroke-width="6"/><circle cx="{x:.0f}" cy="{y:.0f}" r="22" fill="#e0203a"/>'
            + shine(x - 8, y - 8, 6, 4))


DONUT_TOPPINGS = {
    "sprinkles": lambda: ''.join(
        f'<rect x="{x - 12:.0f}" y="{y - 4:.0f}" width="24" height="8" rx="4" fill="{SPRINKLE_COLORS[i % 6]}" '
        f'stroke-width="2.5" transform="rotate({r:.0f} {x:.0f} {y:.0f})"/>'
        for i, (x, y, r) in enumerate(ring_scatter(21, 34))),
    "chips": lambda: ''.join(
        f'<path d="M{x - 11:.0f},{y + 8:.0f} Q{x:.0f},{y - 22:.0f} {x + 11:.0f},{y + 8:.0f} Z" fill="#4a2a18" '
        f'stroke-width="3"/>' for x, y, _ in ring_scatter(22, 14)),
    "hearts": lambda: ''.join(heart(x, y, 1.1, r % 40 - 20, "#ff4f8b") for x, y, r in ring_scatter(23, 8)),
    "stars": lambda: ''.join(star(x, y, 1.1, r, "#ffd21f") for x, y, r in ring_scatter(24, 8)),
    "cherries": lambda: ''.join(cherry(x, y) for x, y, _ in scatter(25, 3, D, D, 130, 150)),
    "marshmallows": lambda: ''.join(
        f'<rect x="{x - 18:.0f}" y="{y - 15:.0f}" width="36" height="30" rx="10" '
        f'fill="{["#ffffff", "#ffd0e4", "#d6f0ff"][i % 3]}" stroke-width="3.5" '
        f'transform="rotate({r:.0f} {x:.0f} {y:.0f})"/>' for i, (x, y, r) in enumerate(ring_scatter(26, 7))),
    "drizzle": lambda: (
        '<path d="' + ' '.join(
            f'M{D + RING_OUT * 0.8 * math.cos(a):.0f},{D + RING_OUT * 0.8 * math.sin(a):.0f} '
            f'L{D + (RING_IN + 20) * math.cos(a + 0.25):.0f},{D + (RING_IN + 20) * math.sin(a + 0.25):.0f}'
            for a in [i * 2 * math.pi / 9 for i in range(9)]) +
        '" fill="none" stroke="#ffffff" stroke-width="11"/>'),
    "pearls": lambda: ''.join(
        f'<circle cx="{x:.0f}" cy="{y:.0f}" r="8" fill="{["#ffffff", "#ffe680", "#e3e8ff"][i % 3]}" '
        f'stroke-width="3"/>' for i, (x, y, _) in enumerate(ring_scatter(27, 20))),
}
DONUT_ORDER = list(DONUT_TOPPINGS)

svg("donut_base", DZ, DZ, donut_base(), "A plain baked donut ring, seen from above.")
for k, (col, light) in CREAMS.items():
    svg(f"icing_{k}", DZ, DZ, icing(col, light), f"{k.capitalize()} icing spread over the donut, the hole left free.")
for k in DONUT_ORDER:
    svg(f"donut_{k}_layer", DZ, DZ, DONUT_TOPPINGS[k](), f"{k.capitalize()} on the donut's icing.")

# cream choices: a bowl with a swirl of cream (300 x 240)
for k, (col, light) in CREAMS.items():
    swirl = (f'<path d="M90,112 Q92,58 150,56 Q208,58 210,112 Z" fill="{col}"/>'
             f'<path d="M112,84 Q150,62 188,84" fill="none" stroke="{light}" stroke-width="8"/>'
             f'<path d="M150,56 Q148,26 170,16" fill="{col}" stroke-width="5"/>')
    svg(f"cream_{k}", TW, TH, swirl + bowl(col, "", body="#ffe9a8"),
        f"A bowl heaped with {k} cream.")

# the toppings on the trays are shown smaller (0.6), so they are drawn bigger: 520 x 420, the
# pictures laid out on a 400 x 320 grid and scaled up by 1.3
JW, JH = 520, 420


def jar(contents, lid):
    return (f'<rect x="90" y="70" width="220" height="230" rx="40" fill="#eef8ff" opacity="0.95"/>'
            + contents +
            f'<rect x="78" y="36" width="244" height="54" rx="16" fill="{lid}"/>'
            + shine(118, 150, 12, 54, 0))


def big(body):
    return g(body, 0, 0, 1.3)


def in_jar(items):
    return f'<g>{items}</g>'


svg("donut_sprinkles", JW, JH, big(jar(in_jar(''.join(
    f'<rect x="{x - 14:.0f}" y="{y - 5:.0f}" width="28" height="10" rx="5" fill="{SPRINKLE_COLORS[i % 6]}" '
    f'stroke-width="2.5" transform="rotate({r:.0f} {x:.0f} {y:.0f})"/>'
    for i, (x, y, r) in enumerate(scatter(31, 26, 200, 200, 0, 84, 1.0)))), "#4aa8ff")),
    "A jar of rainbow sprinkles.")
svg("donut_chips", JW, JH, big(g(bowl("#f5e7c6", ''.join(
    f'<path d="M{x - 14:.0f},{y + 9:.0f} Q{x:.0f},{y - 24:.0f} {x + 14:.0f},{y + 9:.0f} Z" fill="#4a2a18" '
    f'stroke-width="3.5"/>' for x, y in ((110, 108), (150, 98), (190, 110), (130, 122), (172, 122), (150, 116)))), 50, 40)),
    "A bowl of chocolate chips.")
svg("donut_hearts", JW, JH, big(jar(''.join(heart(x, y, 1.6, r % 40 - 20, c) for (x, y, r), c in zip(
    scatter(32, 9, 200, 200, 0, 76), ["#ff4f8b", "#ff8fb8", "#e0203a"] * 3)), "#ff4f8b")),
    "A jar of little candy hearts.")
svg("donut_stars", JW, JH, big(jar(''.join(star(x, y, 1.5, r, c) for (x, y, r), c in zip(
    scatter(33, 9, 200, 200, 0, 76), ["#ffd21f", "#ffb21f", "#fff07a"] * 3)), "#ffd21f")),
    "A jar of golden candy stars.")
svg("donut_cherries", JW, JH, big(g(bowl("#fff1f1", cherry(150, 100) + cherry(120, 112) + cherry(186, 112)), 50, 40)),
    "A bowl of shiny cherries.")
svg("donut_marshmallows", JW, JH, big(jar(''.join(
    f'<rect x="{x - 24:.0f}" y="{y - 20:.0f}" width="48" height="40" rx="14" '
    f'fill="{["#ffffff", "#ffd0e4", "#d6f0ff"][i % 3]}" stroke-width="4" transform="rotate({r:.0f} {x:.0f} {y:.0f})"/>'
    for i, (x, y, r) in enumerate(scatter(34, 8, 200, 200, 0, 70))), "#c86bff")),
    "A jar of soft marshmallows.")
svg("donut_drizzle", JW, JH, big(
    '<path d="M150,300 Q120,300 122,270 L130,130 Q136,106 170,102 H230 Q264,106 270,130 L278,270 '
    'Q280,300 250,300 Z" fill="#ffffff"/>'
    '<rect x="160" y="60" width="80" height="46" rx="12" fill="#7b4a2e"/>'
    '<path d="M186,60 L194,24 H206 L214,60 Z" fill="#7b4a2e"/>'
    '<path d="M150,180 Q200,150 250,180 Q200,210 150,240" fill="none" stroke="#a8744f" stroke-width="10"/>'),
    "A squeeze bottle of white chocolate drizzle.")
svg("donut_pearls", JW, JH, big(jar(''.join(
    f'<circle cx="{x:.0f}" cy="{y:.0f}" r="11" fill="{["#ffffff", "#ffe680", "#e3e8ff"][i % 3]}" stroke-width="3"/>'
    for i, (x, y, _) in enumerate(scatter(35, 24, 200, 200, 0, 86))), "#ffe680")),
    "A jar of sugar pearls.")

# ------------------------------------------------------------------------------ cards (440 x 380)


def card(inner):
    return ('<rect x="14" y="14" width="412" height="352" rx="44" fill="#fffaf0"/>'
            '<rect x="34" y="34" width="372" height="312" rx="30" fill="#ffe9c7" stroke-width="3" '
            'stroke-dasharray="12 10"/>' + inner)


burger_stack = bun_bottom()
for i, k in enumerate(BURGER_ORDER):
    burger_stack += g(BURGER_LAYERS[k], 0, -BURGER_STEP * (i + 1))
burger_stack += g(bun_top(), 0, -BURGER_STEP * 9 - 30)
svg("card_burger", 440, 380, card(g(burger_stack, 220 - 260 * 0.6, 340 - 140 * 0.6, 0.6)), "A card with the finished burger.")
svg("card_pizza", 440, 380, card(g(whole_pizza(False), 220 - 140, 190 - 140, 0.5)),
    "A card with the finished pizza, ready for the oven.")
donut = donut_base() + icing(*CREAMS["strawberry"]) + DONUT_TOPPINGS["sprinkles"]() + DONUT_TOPPINGS["cherries"]()
svg("card_donut", 440, 380, card(g(donut, 220 - 150, 190 - 150, 0.6)), "A card with a pink iced donut.")

# ------------------------------------------------------------------------------ kitchen pieces
svg("tray", 420, 380,
    '<rect x="10" y="40" width="400" height="320" rx="60" fill="#c98b51"/>'
    '<rect x="40" y="66" width="340" height="270" rx="40" fill="#f3c98f"/>'
    '<path d="M70,300 Q200,320 350,296" fill="none" stroke="#e3b070" stroke-width="5"/>'
    '<rect x="150" y="12" width="120" height="44" rx="22" fill="#c98b51"/>'
    '<rect x="176" y="24" width="68" height="18" rx="9" fill="#8a5530" stroke-width="3"/>',
    "A wooden serving tray with a handle on top; its item sits at (0, +10).")
svg("hint_glow", 340, 300,
    '<defs><radialGradient id="glow"><stop offset="0.5" stop-color="#ffe14d" stop-opacity="1"/>'
    '<stop offset="1" stop-color="#ffe14d" stop-opacity="0"/></radialGradient></defs>'
    '<ellipse cx="170" cy="150" rx="166" ry="146" fill="url(#glow)" stroke="none"/>'
    '<ellipse cx="170" cy="150" rx="132" ry="114" fill="none" stroke="#ff9f1a" stroke-width="14" '
    'stroke-dasharray="26 16"/>',
    "A soft yellow glow with a dashed ring: tap what shines.")
svg("hint_hand", 200, 220,
    '<path d="M86,26 Q86,6 104,6 Q122,6 122,26 V104 L170,112 Q196,118 192,146 L180,196 Q176,214 156,214 '
    'H98 Q82,214 72,200 L26,140 Q16,124 30,114 Q44,106 58,118 L86,142 Z" fill="#ffd9b8"/>'
    '<path d="M122,110 V150 M152,116 V150" fill="none" stroke-width="4"/>'
    '<path d="M70,40 L40,20 M60,70 L24,70 M136,40 L166,20" fill="none" stroke="#ffb400" stroke-width="8"/>',
    "A pointing finger with three sparks: tap here.")
svg("steam_puff", 120, 120,
    '<defs><radialGradient id="puff"><stop offset="0" stop-color="#ffffff" stop-opacity="1"/>'
    '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>'
    '<circle cx="60" cy="60" r="58" fill="url(#puff)" stroke="none"/>', "A soft white puff of steam.")

# the oven (920 x 900); the door pieces share its canvas so they go at the oven's own centre
OW, OH = 920, 900
svg("oven", OW, OH,
    '<rect x="40" y="20" width="840" height="820" rx="60" fill="#ff8a65"/>'
    '<rect x="70" y="44" width="780" height="150" rx="34" fill="#fff1e6"/>'
    '<rect x="220" y="70" width="300" height="100" rx="22" fill="#2c3e50"/>'
    '<circle cx="130" cy="120" r="34" fill="#ffd21f"/><path d="M130,96 V120" stroke-width="7"/>'
    '<rect x="100" y="240" width="720" height="470" rx="40" fill="#3b2b36"/>'
    '<rect x="130" y="270" width="660" height="410" rx="28" fill="#5a3d4c" stroke-width="4"/>'
    '<path d="M160,300 H760 M160,650 H760" fill="none" stroke="#ff5b3a" stroke-width="12"/>'
    '<path d="M160,300 H760 M160,650 H760" fill="none" stroke="#ffb199" stroke-width="4"/>'
    '<rect x="90" y="830" width="120" height="50" rx="18" fill="#5a3d4c"/>'
    '<rect x="710" y="830" width="120" height="50" rx="18" fill="#5a3d4c"/>'
    '<path d="M80,760 H840" fill="none" stroke="#e96a47" stroke-width="6"/>' + shine(150, 60, 50, 10, 0),
    "A friendly red oven: control strip on top (clock window x -240 ... +60, y -380 ... -280 from the "
    "centre, switch at (+300, -320)), the baking space x -330 ... +330, y -180 ... +230.")
svg("oven_door_closed", OW, OH,
    '<path d="M136,226 H784 Q830,226 830,272 V680 Q830,726 784,726 H136 Q90,726 90,680 V272 Q90,226 136,226 Z '
    'M180,300 H740 Q770,300 770,330 V630 Q770,660 740,660 H180 Q150,660 150,630 V330 Q150,300 180,300 Z" '
    'fill="#ff7043" fill-rule="evenodd"/>'
    '<rect x="150" y="300" width="620" height="360" rx="30" fill="#bfe6ff" fill-opacity="0.28"/>'
    '<path d="M200,340 L300,340 M200,380 L240,380" fill="none" stroke="#ffffff" stroke-width="10" opacity="0.8"/>'
    '<rect x="250" y="244" width="420" height="34" rx="17" fill="#fff1e6"/>',
    "The oven's door shut, with a big glass window to watch the pizza bake; same canvas as the oven.")
svg("oven_door_open", OW, 1000,
    '<path d="M90,716 H830 L900,980 H20 Z" fill="#ff7043"/>'
    '<path d="M170,740 H750 L800,930 H120 Z" fill="#9fd8ff" fill-opacity="0.5"/>'
    '<rect x="230" y="946" width="460" height="30" rx="15" fill="#fff1e6"/>',
    "The oven's door folded down in front of the baking space; the canvas is the oven's, 100 px taller.")
for name, face, ring, note in (
        ("oven_switch_off", "#d7dde3", "#9aa7b3", "The oven switch, off."),
        ("oven_switch_on", "#ffb02e", "#ff5b3a", "The oven switch turned on: it glows orange while baking."),
        ("oven_switch_done", "#7bd66b", "#3fa34d", "The oven switch, green: the pizza is baked.")):
    turn = -45 if name.endswith("on") else (45 if name.endswith("done") else 0)
    svg(name, 150, 150,
        f'<circle cx="75" cy="75" r="66" fill="{ring}"/><circle cx="75" cy="75" r="48" fill="{face}"/>'
        f'<rect x="67" y="24" width="16" height="56" rx="8" fill="#3a2a1a" transform="rotate({turn} 75 75)"/>',
        note)

# ------------------------------------------------------------------------------ kitchen wall
BG = ('<rect x="0" y="0" width="1440" height="1080" fill="#fff4dc" stroke="none"/>'
      + ''.join(f'<rect x="{x}" y="{y}" width="60" height="60" fill="{"#d6f0ff" if (x // 60 + y // 60) % 2 else "#ffffff"}" '
                f'stroke="#cfe3ee" stroke-width="2"/>'
                for x in range(0, 1440, 60) for y in range(300, 780, 60))
      + '<rect x="0" y="292" width="1440" height="14" fill="#ffb199" stroke="#6b4a33" stroke-width="3"/>'
      + '<rect x="0" y="780" width="1440" height="300" fill="#c98b51" stroke="#6b4a33" stroke-width="4"/>'
      + '<rect x="0" y="770" width="1440" height="30" rx="6" fill="#e4b079" stroke="#6b4a33" stroke-width="4"/>'
      + ''.join(f'<rect x="{x + 14}" y="826" width="212" height="236" rx="16" fill="#d69a5c" stroke="#8a5530" '
                f'stroke-width="4"/><circle cx="{x + 120}" cy="850" r="9" fill="#ffd21f" stroke="#6b4a33" '
                f'stroke-width="3"/>' for x in range(0, 1440, 240))
      # two framed pictures on the wall: a smiling cupcake and a smiling cherry pair
      + '<g stroke="#6b4a33" stroke-width="4">'
        '<rect x="330" y="96" width="150" height="130" rx="14" fill="#ffd21f"/>'
        '<rect x="346" y="112" width="118" height="98" rx="8" fill="#d6f0ff"/>'
        '<path d="M376,170 h58 l-8,32 h-42 Z" fill="#ff8fb8"/>'
        '<path d="M372,170 q0,-34 33,-36 q33,2 33,36 Z" fill="#fff4dc"/>'
        '<circle cx="405" cy="128" r="7" fill="#e0203a"/>'
        '<path d="M394,156 q11,10 22,0" fill="none" stroke-width="3"/>'
        '<rect x="960" y="96" width="150" height="130" rx="14" fill="#7bd66b"/>'
        '<rect x="976" y="112" width="118" height="98" rx="8" fill="#fff1e6"/>'
        '<path d="M1012,170 Q1030,122 1050,122 Q1064,140 1062,170" fill="none" stroke="#4f7f2a" stroke-width="5"/>'
        '<circle cx="1012" cy="178" r="20" fill="#e0203a"/><circle cx="1062" cy="178" r="20" fill="#e0203a"/>'
        '<path d="M1004,184 q8,7 16,0 M1054,184 q8,7 16,0" fill="none" stroke-width="3"/>'
        '</g>'
      # a shelf on the tiles: the creams stand on it; a spoon jar and a little plant at its ends
      + '<rect x="236" y="540" width="968" height="18" rx="6" fill="#e4b079" stroke="#6b4a33" stroke-width="4"/>'
      + ''.join(f'<path d="M{x},558 v22 h16 Z" fill="#c98b51" stroke="#6b4a33" stroke-width="3"/>' for x in (270, 1154))
      + '<rect x="256" y="492" width="44" height="48" rx="8" fill="#7fc4e8" stroke="#6b4a33" stroke-width="3"/>'
      + '<path d="M266,492 l-8,-34 M280,492 v-40 M292,492 l10,-32" stroke="#6b4a33" stroke-width="5"/>'
      + '<ellipse cx="258" cy="456" rx="8" ry="11" fill="#e0e6ec" stroke="#6b4a33" stroke-width="3"/>'
      + '<path d="M1150,540 l6,-40 h36 l6,40 Z" fill="#ff8a65" stroke="#6b4a33" stroke-width="3"/>'
      + '<path d="M1174,500 q-20,-30 -8,-46 q14,14 8,46 q14,-34 30,-30 q-8,22 -30,30" fill="#7bd66b" '
        'stroke="#6b4a33" stroke-width="3"/>'
      + ''.join(f'<path d="M{x - 30},16 L{x},62 L{x + 30},16 Z" fill="{c}" stroke="#6b4a33" stroke-width="3"/>'
                for x, c in zip(range(60, 1440, 90), ["#ff8a65", "#ffd21f", "#7bd66b", "#7fc4e8", "#ff8fb8"] * 4))
      + '<path d="M0,14 Q720,40 1440,14" fill="none" stroke="#6b4a33" stroke-width="3"/>')

svg("kitchen_bg", 1440, 1080, BG, "The dish kitchen's wall at half size (shown at scale 2): bunting, two "
    "pictures, tiles with a shelf, and the wooden counter with cupboards from y 770 down.")


def main():
    for name, (w, h, body, note) in OUT.items():
        with open(os.path.join(HERE, name + ".svg"), "w") as f:
            f.write(doc(w, h, body, note))
    print(len(OUT), "drawings")


if __name__ == "__main__":
    main()
