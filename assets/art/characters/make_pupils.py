#!/usr/bin/env python3
"""Draws the pupils' parts and writes the pupil templates that put them together.

Every part is drawn in one shared "pupil space": a 300x300 px box, x to the right, y down, the
soles of the shoes on y = 300 and the body's middle on x = 150 (100 px = 1 world unit). Each part
is cut out of that space with its own box and written as its own SVG, so the game's sprite pivot
(the image centre) is simply the box centre, and the template places each part at its box centre.
Drawing everything in one space keeps the parts meeting where they should.

Skin, clothes and shoes are drawn white and light grey and tinted in the scene (the sprite colour
multiplies), so six pupils share one set of clothes in their own colours; hair and faces carry
their own colours.

    python3 make_pupils.py            # rewrites the SVGs here and ../../scenes/common/characters.json
"""
import json
import os

import outfits

HERE = os.path.dirname(os.path.abspath(__file__))
SCENE = os.path.join(HERE, "..", "..", "scenes", "common", "characters.json")
INK = "#3a2a1a"
SW = 5  # outline width

# ------------------------------------------------------------------------------------ parts
# name -> (box x0, y0, x1, y1 in pupil space, svg body in pupil space)
PARTS = {}


def part(name, box, body, note):
    PARTS[name] = (box, body, note)


def g(body, width=SW):
    return (f'<g stroke="{INK}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round">'
            f"{body}</g>")


SHADE = "#e4e4e4"  # a shadow tone that tints to a deeper shade of the sprite colour
SHADE2 = "#d2d2d2"

# --- skin (tinted with the pupil's skin tone)
part("head", (68, 24, 232, 152), g(
    f'<circle cx="89" cy="100" r="14" fill="#fff"/><circle cx="211" cy="100" r="14" fill="#fff"/>'
    f'<path d="M86,100 q3,-6 8,-2" fill="none" stroke-width="3"/><path d="M214,100 q-3,-6 -8,-2" fill="none" stroke-width="3"/>'
    f'<ellipse cx="150" cy="88" rx="61" ry="58" fill="#fff"/>'
    f'<path d="M104,128 Q150,156 196,128 Q150,146 104,128 Z" fill="{SHADE}" stroke="none"/>'),
    "the head with its ears, drawn white: tinted with the pupil's skin")
part("leg", (112, 196, 148, 292), g(
    f'<rect x="117" y="198" width="26" height="90" rx="12" fill="#fff"/>'
    f'<path d="M121,246 q9,5 18,0" fill="none" stroke="{SHADE2}" stroke-width="3"/>'),
    "one leg from hip to ankle, white (skin tint); the same sprite serves both legs")
part("arm", (74, 130, 124, 220), g(
    f'<path d="M110,140 Q100,176 92,210" fill="none" stroke-width="{22 + 2 * SW}"/>'
    f'<path d="M110,140 Q100,176 92,210" fill="none" stroke="#fff" stroke-width="22"/>'),
    "the left arm hanging from the shoulder, white (skin tint); flipped for the right arm")
part("palm", (72, 196, 108, 232), g(
    f'<circle cx="90" cy="214" r="14" fill="#fff"/>'
    f'<path d="M82,220 q8,5 15,-1" fill="none" stroke="{SHADE2}" stroke-width="3"/>'),
    "the left hand, a round mitten, white (skin tint); flipped for the right hand")
part("thumb", (70, 198, 92, 224), g(
    f'<ellipse cx="81" cy="211" rx="6.5" ry="9" fill="#fff" stroke-width="4"/>'),
    "the thumb drawn over whatever the hand holds, white (skin tint)")

# --- face (own colours)
EYES = (f'<ellipse cx="127" cy="98" rx="8" ry="10.5" fill="{INK}"/><ellipse cx="173" cy="98" rx="8" ry="10.5" fill="{INK}"/>'
        f'<circle cx="130" cy="94" r="3.2" fill="#fff"/><circle cx="176" cy="94" r="3.2" fill="#fff"/>'
        f'<circle cx="124" cy="103" r="1.6" fill="#fff"/><circle cx="170" cy="103" r="1.6" fill="#fff"/>')
CHEEKS = ('<circle cx="110" cy="117" r="10" fill="#ff7f9f" opacity="0.45"/>'
          '<circle cx="190" cy="117" r="10" fill="#ff7f9f" opacity="0.45"/>')
MOUTH = (f'<path d="M137,118 Q150,121 163,118 Q161,134 150,134 Q139,134 137,118 Z" fill="#b83a4b" stroke="{INK}" stroke-width="4"/>'
         f'<path d="M143,129 Q150,124 157,129 Q150,134 143,129 Z" fill="#ff8fa3"/>')
BROWS = (f'<path d="M117,80 q10,-6 20,-1" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>'
         f'<path d="M163,79 q10,-5 20,1" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')
part("face", (98, 72, 202, 140), CHEEKS + BROWS + EYES + MOUTH, "eyes open, brows, rosy cheeks and a happy open smile")
part("face_blink", (98, 72, 202, 140), CHEEKS + BROWS +
     f'<path d="M118,99 Q127,91 136,99" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>'
     f'<path d="M164,99 Q173,91 182,99" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>' + MOUTH,
     "the same face with the eyes shut in a blink (same canvas as `characters/face`)")
part("freckles", (108, 96, 192, 124), "".join(
    f'<circle cx="{x}" cy="{y}" r="2.2" fill="#c0703a" opacity="0.8"/>'
    for x, y in [(114, 108), (120, 112), (112, 116), (122, 104), (186, 108), (180, 112), (188, 116), (178, 104)]),
    "a sprinkle of freckles over both cheeks")
part("glasses", (100, 78, 200, 116), g(
    '<circle cx="127" cy="98" r="17" fill="#bfe6ff" fill-opacity="0.35"/><circle cx="173" cy="98" r="17" fill="#bfe6ff" fill-opacity="0.35"/>'
    '<path d="M144,96 Q150,91 156,96" fill="none"/>'
    '<path d="M118,90 q4,-4 9,-4" fill="none" stroke="#fff" stroke-width="3"/><path d="M164,90 q4,-4 9,-4" fill="none" stroke="#fff" stroke-width="3"/>', 4),
    "round blue-rimmed glasses (the rims take the outline colour, the lenses a faint sky tint)")

# --- clothes (tinted with the clothes' colour)
TEE = "M112,130 Q150,122 188,130 L214,150 L204,170 L192,164 L192,206 Q150,214 108,206 L108,164 L96,170 L86,150 Z"
part("top_tee", (80, 118, 220, 216), g(
    f'<path d="{TEE}" fill="#fff"/>'
    f'<path d="M132,127 Q150,142 168,127" fill="{SHADE}" stroke-width="4"/>'
    f'<path d="M110,196 Q150,204 190,196" fill="none" stroke="{SHADE2}" stroke-width="4"/>'
    f'<path d="M138,168 l5,-11 l5,11 l-11,-7 h12 z" fill="{SHADE}" stroke="none" transform="translate(2,8)"/>'),
    "a T-shirt with short sleeves and a round neck, a faint star on the chest; white, tinted in the scene")
part("top_hoodie", (78, 110, 222, 218), g(
    f'<path d="M116,124 Q150,110 184,124 Q176,136 150,138 Q124,136 116,124 Z" fill="{SHADE}"/>'
    f'<path d="M112,132 Q150,126 188,132 L216,154 L204,176 L194,170 L194,208 Q150,216 106,208 L106,170 L96,176 L84,154 Z" fill="#fff"/>'
    f'<path d="M126,180 H174 L180,204 Q150,208 120,204 Z" fill="{SHADE}" stroke-width="4"/>'
    f'<path d="M140,136 v18 M160,136 v18" fill="none" stroke-width="3"/><circle cx="140" cy="156" r="3" fill="#fff" stroke-width="3"/><circle cx="160" cy="156" r="3" fill="#fff" stroke-width="3"/>'),
    "a hoodie: the hood lies round the neck, strings and a kangaroo pocket; white, tinted in the scene")
DRESS = ("M114,130 Q150,124 186,130 Q206,132 212,150 Q204,166 190,162 L192,188 L214,244 "
         "Q202,254 190,246 Q178,256 166,248 Q154,256 150,250 Q146,256 134,248 Q122,256 110,246 Q98,254 86,244 "
         "L108,188 L110,162 Q96,166 88,150 Q94,132 114,130 Z")
part("top_dress", (78, 118, 222, 258), g(
    f'<path d="{DRESS}" fill="#fff"/>'
    f'<path d="M132,128 Q150,146 168,128" fill="{SHADE}" stroke-width="4"/>'
    f'<path d="M108,188 Q150,198 192,188" fill="none" stroke-width="4"/>'
    + "".join(f'<circle cx="{x}" cy="{y}" r="4.5" fill="{SHADE}" stroke="none"/>'
              for x, y in [(122, 210), (150, 220), (178, 210), (110, 234), (136, 236), (164, 236), (190, 234), (150, 172)])),
    "a dress with puffed sleeves, a sash at the waist, a scalloped hem and polka dots; white, tinted in the scene")
part("top_blouse", (78, 118, 222, 222), g(
    f'<path d="M114,130 Q150,124 186,130 Q208,132 214,152 Q206,170 190,164 L192,200 Q202,208 198,214 Q150,222 102,214 Q98,208 108,200 L110,164 Q94,170 86,152 Q92,132 114,130 Z" fill="#fff"/>'
    f'<path d="M126,130 Q138,150 150,134 Q162,150 174,130 Q160,124 150,126 Q140,124 126,130 Z" fill="{SHADE}" stroke-width="4"/>'
    f'<circle cx="150" cy="160" r="3.5" fill="{SHADE2}" stroke-width="3"/><circle cx="150" cy="180" r="3.5" fill="{SHADE2}" stroke-width="3"/>'),
    "a blouse with puffed sleeves, a round collar and two buttons; white, tinted in the scene")

part("pants_shorts", (100, 186, 200, 246), g(
    f'<path d="M108,192 H192 L196,238 Q176,244 156,238 L150,218 L144,238 Q124,244 104,238 Z" fill="#fff"/>'
    f'<path d="M108,200 H192" fill="none" stroke="{SHADE2}" stroke-width="4"/>'),
    "shorts with a waistband; white, tinted in the scene")
part("pants_trousers", (100, 186, 200, 292), g(
    f'<path d="M108,192 H192 L194,284 Q174,290 154,284 L150,226 L146,284 Q126,290 106,284 Z" fill="#fff"/>'
    f'<path d="M108,200 H192" fill="none" stroke="{SHADE2}" stroke-width="4"/>'
    f'<path d="M126,212 v60 M174,212 v60" fill="none" stroke="{SHADE}" stroke-width="4"/>'),
    "long trousers with a waistband and creases; white, tinted in the scene")
part("pants_leggings", (104, 186, 196, 290), g(
    f'<path d="M110,192 H190 L188,282 Q171,288 154,282 L150,226 L146,282 Q129,288 112,282 Z" fill="#fff"/>'
    + "".join(f'<path d="M{x},{y} h14" fill="none" stroke="{SHADE}" stroke-width="5"/>'
              for x in (122, 164) for y in (240, 256, 272))),
    "striped leggings; white, tinted in the scene")
part("pants_skirt", (90, 186, 210, 262), g(
    f'<path d="M110,192 H190 L208,250 Q150,264 92,250 Z" fill="#fff"/>'
    f'<path d="M130,198 L122,254 M150,198 V258 M170,198 L178,254" fill="none" stroke="{SHADE}" stroke-width="4"/>'
    f'<path d="M110,200 H190" fill="none" stroke="{SHADE2}" stroke-width="4"/>'),
    "a pleated skirt; white, tinted in the scene")
part("shoe", (96, 272, 156, 304), g(
    f'<path d="M146,278 Q148,300 140,300 H108 Q98,300 100,290 Q104,280 120,280 Z" fill="#fff"/>'
    f'<path d="M102,294 H144" fill="none" stroke="{SHADE2}" stroke-width="4"/>'
    f'<circle cx="128" cy="284" r="2.5" fill="{INK}" stroke="none"/>'),
    "the left shoe, toe pointing outwards; white, tinted in the scene; flipped for the right foot")

# --- hair (own colours)


def hair(name, box, front, note):
    part(name, box, g(front), note)


HAIR = {
    # Mia: ginger bunches tied with blue bobbles, a soft fringe
    "mia": dict(
        front=('<path d="M90,86 Q86,28 150,26 Q214,28 210,86 Q200,62 178,58 Q170,70 150,66 Q128,72 118,58 Q98,64 90,86 Z" fill="#f07c2e"/>'
               '<path d="M116,40 Q132,32 150,32" fill="none" stroke="#ffb074" stroke-width="6"/>'),
        back=('<path d="M92,70 Q60,80 58,116 Q60,146 76,150 Q92,130 96,96 Z" fill="#f07c2e"/>'
              '<path d="M208,70 Q240,80 242,116 Q240,146 224,150 Q208,130 204,96 Z" fill="#f07c2e"/>'
              '<circle cx="92" cy="74" r="9" fill="#4fb3ff"/><circle cx="208" cy="74" r="9" fill="#4fb3ff"/>'),
        front_box=(82, 20, 218, 92), back_box=(52, 60, 248, 156)),
    # Leo: short black curls
    "leo": dict(
        front=("".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#2b2220"/>' for x, y, r in [
            (100, 70, 14), (108, 50, 16), (126, 36, 17), (150, 31, 18), (174, 36, 17), (192, 50, 16), (200, 70, 14),
            (150, 50, 14), (128, 54, 12), (172, 54, 12)])
            + '<path d="M132,34 q10,-6 20,-2" fill="none" stroke="#5b4a44" stroke-width="5"/>'),
        front_box=(80, 8, 220, 90)),
    # Aiko: glossy black bob with a straight fringe and a red star clip
    "aiko": dict(
        front=('<path d="M86,118 Q78,30 150,24 Q222,30 214,118 Q206,124 200,116 L198,76 Q150,84 102,76 L100,116 Q94,124 86,118 Z" fill="#23233a"/>'
               '<path d="M112,44 Q132,32 156,32" fill="none" stroke="#5a5a86" stroke-width="6"/>'
               '<path d="M190,50 l5,-11 l5,11 l12,1 l-9,8 l3,12 l-11,-6 l-11,6 l3,-12 l-9,-8 z" fill="#ff4d5e" stroke-width="4"/>'),
        back=('<path d="M88,80 Q80,130 92,150 H208 Q220,130 212,80 Z" fill="#23233a"/>'),
        front_box=(78, 18, 222, 126), back_box=(78, 74, 222, 156)),
    # Sam: sunny blond spikes
    "sam": dict(
        front=('<path d="M90,84 L86,58 L102,62 L100,36 L120,46 L128,22 L144,40 L156,18 L166,40 L182,24 L186,48 L206,42 L200,64 L214,62 L210,84 '
               'Q196,64 150,64 Q104,64 90,84 Z" fill="#ffd23f"/>'
               '<path d="M124,52 Q138,44 152,46" fill="none" stroke="#fff3b0" stroke-width="6"/>'),
        front_box=(80, 12, 220, 92)),
    # Zara: two big round puffs with yellow bands and a neat hairline
    "zara": dict(
        front=('<path d="M90,84 Q88,32 150,30 Q212,32 210,84 Q196,60 150,58 Q104,60 90,84 Z" fill="#2a1b14"/>'
               '<path d="M120,42 Q134,36 150,36" fill="none" stroke="#5e4336" stroke-width="5"/>'),
        back=('<circle cx="86" cy="44" r="32" fill="#2a1b14"/><circle cx="214" cy="44" r="32" fill="#2a1b14"/>'
              '<path d="M70,30 q10,-10 22,-8" fill="none" stroke="#5e4336" stroke-width="5"/><path d="M206,24 q12,-2 20,8" fill="none" stroke="#5e4336" stroke-width="5"/>'
              '<path d="M104,58 l14,12" fill="none" stroke="#ffd23f" stroke-width="9"/><path d="M196,58 l-14,12" fill="none" stroke="#ffd23f" stroke-width="9"/>'),
        front_box=(82, 24, 218, 92), back_box=(46, 4, 254, 84)),
    # Omar: dark brown waves swept to one side
    "omar": dict(
        front=('<path d="M90,88 Q82,30 146,26 Q214,24 212,84 Q204,66 192,62 Q182,50 160,58 Q140,70 118,58 Q100,64 90,88 Z" fill="#4a2c1d"/>'
               '<path d="M118,46 Q138,30 170,36" fill="none" stroke="#7a4e36" stroke-width="6"/>'
               '<path d="M104,56 Q112,44 126,46" fill="none" stroke="#7a4e36" stroke-width="4"/>'),
        front_box=(82, 18, 220, 94)),
}
for who, h in HAIR.items():
    hair(f"{who}_hair", h["front_box"], h["front"], f"{who.capitalize()}'s hair, front")
    if "back" in h:
        hair(f"{who}_hair_back", h["back_box"], h["back"], f"{who.capitalize()}'s hair that falls behind the body")

# --- speech bubble and the four faces (own boxes; they are not pupil parts)
BUBBLE = g('<path d="M24,8 H96 Q116,8 116,28 V66 Q116,86 96,86 H44 L20,104 L28,84 Q8,80 8,62 V28 Q8,8 24,8 Z" fill="#ffffff"/>'
           '<path d="M22,26 Q24,18 34,16" fill="none" stroke="#dff3ff" stroke-width="6"/>')


def smiley(fill, eyes, mouth, extra=""):
    return g(f'<circle cx="40" cy="40" r="33" fill="{fill}"/>{eyes}{mouth}{extra}')


DOT_EYES = f'<circle cx="29" cy="35" r="4.5" fill="{INK}" stroke="none"/><circle cx="51" cy="35" r="4.5" fill="{INK}" stroke="none"/>'
SMILEYS = [
    smiley("#ffd23f", '<path d="M21,37 Q29,27 37,37 M43,37 Q51,27 59,37" fill="none" stroke-width="4.5"/>',
           '<path d="M22,46 Q40,48 58,46 Q54,66 40,66 Q26,66 22,46 Z" fill="#b83a4b" stroke-width="4"/>',
           '<circle cx="18" cy="48" r="5" fill="#ff7f9f" stroke="none" opacity="0.7"/><circle cx="62" cy="48" r="5" fill="#ff7f9f" stroke="none" opacity="0.7"/>'),
    smiley("#ffe066", DOT_EYES, '<path d="M27,50 Q40,60 53,50" fill="none" stroke-width="4.5"/>'),
    smiley("#ffbf69", DOT_EYES + '<path d="M22,26 l12,-3 M58,26 l-12,-3" fill="none" stroke-width="4"/>',
           '<path d="M26,54 q5,-5 10,0 t10,0 t10,0" fill="none" stroke-width="4.5"/>'),
    smiley("#9fd3ff", DOT_EYES + '<path d="M22,27 l12,-4 M58,27 l-12,-4" fill="none" stroke-width="4"/>',
           '<path d="M27,58 Q40,46 53,58" fill="none" stroke-width="4.5"/>',
           '<path d="M53,42 Q58,52 53,56 Q48,52 53,42 Z" fill="#4fb3ff" stroke-width="3"/>'),
]
SMILEY_NOTES = ["beaming: closed happy eyes, big open grin, rosy cheeks (mood full)",
                "content: dot eyes and a gentle smile",
                "worried and hungry: orange, tilted brows, a wobbly mouth",
                "sad: pale blue, a frown and a tear (mood nearly empty)"]
MOOD_HEART = g('<path d="M20,34 Q4,22 6,13 Q8,4 16,5 Q20,6 20,11 Q20,6 24,5 Q32,4 34,13 Q36,22 20,34 Z" fill="#ff4d6d" stroke-width="4"/>'
               '<path d="M11,11 q2,-3 5,-2" fill="none" stroke="#ffb3c1" stroke-width="3"/>')
MOOD_BACK = g('<rect x="4" y="4" width="88" height="24" rx="12" fill="#fff6e4"/>', 4)
MOOD_FILL = '<rect x="0" y="0" width="80" height="16" rx="8" fill="#4cd06a"/><rect x="6" y="3" width="68" height="4" rx="2" fill="#a6f0b4"/>'
BAR_SLOT = '<ellipse cx="80" cy="20" rx="74" ry="14" fill="#c98a4a" fill-opacity="0.35"/><ellipse cx="80" cy="18" rx="60" ry="8" fill="#ffffff" fill-opacity="0.35"/>'


def write_svg(path, w, h, body, note):
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
                f"  <!-- {note} -->\n  {body}\n</svg>\n")


def write_all_art():
    for name, (box, body, note) in PARTS.items():
        x0, y0, x1, y1 = box
        write_svg(os.path.join(HERE, name + ".svg"), x1 - x0, y1 - y0,
                  f'<g transform="translate({-x0},{-y0})">{body}</g>', note)
    write_svg(os.path.join(HERE, "bubble.svg"), 124, 112, BUBBLE,
              "the speech bubble a pupil shows its mood in, its tail pointing down-left at the head")
    for i, (s, note) in enumerate(zip(SMILEYS, SMILEY_NOTES)):
        write_svg(os.path.join(HERE, f"smiley_{i}.svg"), 80, 80, s, note)
    write_svg(os.path.join(HERE, "mood_heart.svg"), 40, 40, MOOD_HEART, "a little red heart in front of the mood bar")
    write_svg(os.path.join(HERE, "mood_bar_back.svg"), 96, 32, MOOD_BACK, "the mood bar's empty cream tube")
    write_svg(os.path.join(HERE, "mood_bar_fill.svg"), 80, 16, MOOD_FILL, "the green filling of the mood bar (drawn filled from the left)")
    write_svg(os.path.join(HERE, "..", "ui", "bar_slot.svg"), 160, 40, BAR_SLOT,
              "a soft spot on the pupils bar where one pupil stands")
    outfits.write_outfit_art(write_svg, HERE, os.path.join(HERE, "..", "closet"))


# ------------------------------------------------------------------------------------ templates


def centre(name):
    (x0, y0, x1, y1) = PARTS[name][0]
    return ((x0 + x1) / 2, (y0 + y1) / 2)


def local(p, origin):
    """Pupil-space px to world units relative to a parent placed at `origin` (also pupil space)."""
    return [round((p[0] - origin[0]) / 100, 3), round((origin[1] - p[1]) / 100, 3)]


FEET = (150, 300)
HIP = (150, 200)
HEAD = (150, 88)
BUBBLE_AT = (268, 44)
MOOD_AT = (150, 2)
# The held thing hangs just outside the hand, so the body does not hide it, and a little low, so
# that it stays clear of the seat a pupil sits on (a thing touching the seat's area would be given
# to the seat when the room re-checks its places).
HOLD_OFFSET = (-0.2, -0.15)


class Orders:
    """Sorting orders in drawing order; a gap of two leaves room for what a hand holds."""

    def __init__(self, start=10):
        self.n = start

    def next(self):
        self.n += 2
        return self.n


def sprite(name, at, origin, orders, tint=None, flip=False, extra=None, active=True):
    comp = {"type": "SpriteRenderer", "sprite": f"characters/{name}", "sortingLayerName": "Character_Layer",
            "sortingOrder": orders.next()}
    if tint:
        comp["color"] = tint
    if flip:
        comp["flipX"] = True
    node = {"name": extra or name, "position": local(at, origin), "components": [comp]}
    if not active:
        node["active"] = False
    return node


def mirror(p):
    return (300 - p[0], p[1])


PUPILS = [
    # name, girl?, skin, hair has back, dresses (style, colour), pants (style, colour), shoes, extras
    dict(name="Mia", girl=True, skin="#ffe0c8", dresses=[("dress", "#ff7aa8"), ("blouse", "#ffd23f")],
         pants=[("leggings", "#a77bff"), ("skirt", "#4fb3ff")], shoes="#ff5e5e", extras=[]),
    dict(name="Leo", girl=False, skin="#a8693f", dresses=[("tee", "#49c46b"), ("hoodie", "#ff9f1c")],
         pants=[("shorts", "#3d5a9e"), ("trousers", "#c9a66b")], shoes="#ff5e5e", extras=[]),
    dict(name="Aiko", girl=True, skin="#f7d4b4", dresses=[("dress", "#b07cff"), ("blouse", "#7ee0c3")],
         pants=[("leggings", "#3d5a9e"), ("skirt", "#ff5e7e")], shoes="#ffd23f", extras=[]),
    dict(name="Sam", girl=False, skin="#ffe6d2", dresses=[("tee", "#4fb3ff"), ("hoodie", "#ff5e5e")],
         pants=[("shorts", "#8a8fa8"), ("trousers", "#4a6fc4")], shoes="#49c46b", extras=["freckles"]),
    dict(name="Zara", girl=True, skin="#74432a", dresses=[("dress", "#ffd23f"), ("blouse", "#ff7aa8")],
         pants=[("leggings", "#2ec4b6"), ("skirt", "#ff9f1c")], shoes="#a77bff", extras=[]),
    dict(name="Omar", girl=False, skin="#c68a55", dresses=[("tee", "#ff5e5e"), ("hoodie", "#2ec4b6")],
         pants=[("shorts", "#7a8b3a"), ("trousers", "#6b6f80")], shoes="#4fb3ff", extras=["glasses"]),
]

SIT_SQUASH = 0.55  # legs seen end-on from the front look this long when sitting
# Seat points sit where a toy's middle would be, 0.75-0.85 above the seat itself: the hips rest
# this far below the point.
SEAT_DEPTH = 0.8
# The pupil's own point is its hips, where a child's finger holds it: a pupil let go over a seat is
# tested where it was aimed, not where its feet dangle. Standing lowers the body by the hip height.
STAND_DROP = -local(HIP, FEET)[1]


def pupil_template(p):
    who = p["name"].lower()
    o = Orders()
    # a soft contact shadow under the shoes; the sitting pose hides it
    body = [{"name": "Shadow", "position": [0, 0.04], "scale": [0.6, 0.55],
             "components": [{"type": "SpriteRenderer", "sprite": "common/shadow", "sortingLayerName": "Character_Layer",
                             "sortingOrder": o.next()}]}]
    if f"{who}_hair_back" in PARTS:
        body.append(sprite(f"{who}_hair_back", centre(f"{who}_hair_back"), FEET, o, extra="HairBack"))
    arm = centre("arm")
    body.append(sprite("arm", arm, FEET, o, tint=p["skin"], extra="LeftArm_1"))
    body.append(sprite("arm", mirror(arm), FEET, o, tint=p["skin"], flip=True, extra="RightArm_1"))

    lower = []
    leg = (130, centre("leg")[1])
    lower.append(sprite("leg", leg, HIP, o, tint=p["skin"], extra="LegL"))
    lower.append(sprite("leg", mirror(leg), HIP, o, tint=p["skin"], flip=True, extra="LegR"))
    pants_names = []
    for i, (style, colour) in enumerate(p["pants"]):
        n = f"Pants{i}"
        pants_names.append(n)
        lower.append(sprite(f"pants_{style}", centre(f"pants_{style}"), HIP, o, tint=colour, extra=n, active=(i == 0)))
    shoe = centre("shoe")
    lower.append(sprite("shoe", shoe, HIP, o, tint=p["shoes"], extra="ShoeL"))
    lower.append(sprite("shoe", mirror(shoe), HIP, o, tint=p["shoes"], flip=True, extra="ShoeR"))
    body.append({"name": "Lower", "position": local(HIP, FEET), "children": lower})

    torso_at = (150, 170)
    torso = []
    dress_names = []
    for i, (style, colour) in enumerate(p["dresses"]):
        n = f"Dress{i}"
        dress_names.append(n)
        torso.append(sprite(f"top_{style}", centre(f"top_{style}"), torso_at, o, tint=colour, extra=n, active=(i == 0)))
    # The closet's outfits of the pupil's kind follow its own tops. Only one dress shows at a time,
    # so they share the first top's order rather than pushing every later part's order up.
    top_order = torso[0]["components"][0]["sortingOrder"]
    kind = outfits.OUTFITS_GIRLS if p["girl"] else outfits.OUTFITS_BOYS
    for k, (name, fit) in enumerate(kind.items()):
        n = f"Dress{len(p['dresses']) + k}"
        dress_names.append(n)
        art = outfits.sprite_name(name, p["girl"])
        x0, y0, x1, y1 = fit["box"]
        node = {"name": n, "position": local(((x0 + x1) / 2, (y0 + y1) / 2), torso_at), "active": False,
                "components": [{"type": "SpriteRenderer", "sprite": f"characters/{art}",
                                "sortingLayerName": "Character_Layer", "sortingOrder": top_order}]}
        if "back" in fit:
            bx0, by0, bx1, by1 = fit["back_box"]
            back_at = ((bx0 + bx1) / 2, (by0 + by1) / 2)
            centre_at = ((x0 + x1) / 2, (y0 + y1) / 2)
            # behind the arms, legs and hair, just over the shadow
            node["children"] = [{"name": "Back", "position": local(back_at, centre_at),
                                 "components": [{"type": "SpriteRenderer", "sprite": f"characters/{art}_back",
                                                 "sortingLayerName": "Character_Layer",
                                                 "sortingOrder": body[0]["components"][0]["sortingOrder"] + 1}]}]
        torso.append(node)
    body.append({"name": "Torso", "position": local(torso_at, FEET), "children": torso})

    head = [sprite("head", centre("head"), HEAD, o, tint=p["skin"], extra="HeadShape"),
            sprite("face", centre("face"), HEAD, o, extra="Face"),
            sprite("face_blink", centre("face_blink"), HEAD, o, extra="Blink", active=False)]
    for e in p["extras"]:
        head.append(sprite(e, centre(e), HEAD, o, extra=e.capitalize()))
    head.append(sprite(f"{who}_hair", centre(f"{who}_hair"), HEAD, o, extra="Hair"))
    body.append({"name": "Head", "position": local(HEAD, FEET), "children": head})

    for side, sign in (("Left", 1), ("Right", -1)):
        palm_at = centre("palm") if sign == 1 else mirror(centre("palm"))
        thumb_at = centre("thumb") if sign == 1 else mirror(centre("thumb"))
        palm = sprite("palm", palm_at, FEET, o, tint=p["skin"], flip=(sign == -1), extra=f"{side}Arm_3")
        o.next()  # the order a held thing takes, between the palm and the thumb
        thumb = sprite("thumb", thumb_at, palm_at, o, tint=p["skin"], flip=(sign == -1), extra="Thumb")
        palm["children"] = [
            {"name": f"{side}Hand", "tag": "handObject",
             "components": [
                 # reaches below the hand, where a seated pupil's hand is clear of the seat's own area
                 {"type": "BoxCollider2D", "size": [0.8, 0.9], "offset": [0, -0.15], "isTrigger": True},
                 {"type": "PlacingObjectData", "arrayOfPoints": ["./HoldPoint"], "objectForReference_SP": "..",
                  "arrayOfObjectPlacedSounds": ["hand_grab"]}],
             "children": [{"name": "HoldPoint", "position": [round(HOLD_OFFSET[0] * sign, 3), HOLD_OFFSET[1]]}],
             "groups": ["hands"]},
            thumb]
        body.append(palm)

    bubble_order = o.next()
    bubble = {"name": "DialogueBox", "position": local(BUBBLE_AT, HIP), "scale": [1, 0],
              "components": [{"type": "SpriteRenderer", "sprite": "characters/bubble",
                              "sortingLayerName": "Character_Layer", "sortingOrder": bubble_order}],
              "children": [{"name": "Face", "position": [0.02, 0.08],
                            "components": [{"type": "SpriteRenderer", "sprite": "characters/smiley_0",
                                            "sortingLayerName": "Character_Layer", "sortingOrder": o.next()}]}]}
    mood = {"name": "MoodGroup", "position": local(MOOD_AT, HIP), "active": False,
            "components": [{"type": "RectTransform", "sizeDelta": [140, 40]},
                           {"type": "Canvas", "renderMode": "World", "sortingLayerName": "Character_Layer",
                            "sortingOrder": o.next(), "worldUnitsPerPixel": 0.01}],
            "children": [
                {"name": "Heart", "components": [
                    {"type": "RectTransform", "anchoredPosition": [-50, 0], "sizeDelta": [40, 40]},
                    {"type": "Image", "sprite": "characters/mood_heart", "raycastTarget": False}]},
                {"name": "BarBack", "components": [
                    {"type": "RectTransform", "anchoredPosition": [16, 0], "sizeDelta": [96, 32]},
                    {"type": "Image", "sprite": "characters/mood_bar_back", "raycastTarget": False}],
                 "children": [{"name": "Fill", "components": [
                     {"type": "RectTransform", "sizeDelta": [80, 16]},
                     {"type": "Image", "sprite": "characters/mood_bar_fill",
                      "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 1, "raycastTarget": False}]}]}]}

    clips = [pose_clip("Stand", STAND_DROP, 1.0), pose_clip("Sit", STAND_DROP - SEAT_DEPTH, SIT_SQUASH),
             lying_clip()]
    root = {
        "name": p["name"], "tag": "Character",
        "components": [
            {"type": "BoxCollider2D", "size": [1.1, 2.8], "offset": [0, round(1.4 + STAND_DROP, 3)]},
            {"type": "CharacterManager",
             "mintimeInterval": 20, "maxtimeInterval": 40,
             "smileyImage": [f"characters/smiley_{i}" for i in range(4)],
             "arrayOfDress": [f"./Body/Torso/{n}" for n in dress_names],
             "arrayOfPants": [f"./Body/Lower/{n}" for n in pants_names],
             "isMale": not p["girl"], "isFemale": p["girl"], "AutoGetParts": True,
             "tappingSound": "giggle", "arrayOfObjectPlacedSounds": ["hop"], "landingSound": "hop"},
            {"type": "Animator", "clips": clips}],
        "children": [{"name": "Body", "position": [0, STAND_DROP], "children": body}, bubble, mood],
        "groups": ["pupils"]}
    return root


def pose_clip(name, drop, squash, turn=0.0, shift=0.0, bubble_at=None):
    """A pose: the body (whose own point is the soles) lowered by `drop` below the pupil's point,
    shifted sideways by `shift` and turned by `turn` degrees; every pose sets every property the
    others change, so that any pose can follow any other."""
    length = 4.0
    head_y = local(HEAD, FEET)[1]
    bub = bubble_at or [local(BUBBLE_AT, HIP)[0], local(BUBBLE_AT, FEET)[1] + drop]
    moo = [0, local(MOOD_AT, FEET)[1] + drop] if bubble_at is None else [0, bubble_at[1] + 0.42]

    def const(path, prop, v):
        return {"path": path, "property": prop, "keys": [[0, round(v, 3)]]}

    curves = [const("Body", "localX", shift),
              const("Body", "localY", drop),
              const("Body", "rotation", turn),
              const("Body/Lower", "scaleY", squash),
              const("Body/Lower/ShoeL", "scaleY", 1 / squash),
              const("Body/Lower/ShoeR", "scaleY", 1 / squash),
              const("DialogueBox", "localX", bub[0]),
              const("DialogueBox", "localY", bub[1]),
              const("MoodGroup", "localY", moo[1]),
              const("Body/Shadow", "active", 1 if drop == STAND_DROP and turn == 0 else 0),
              # a slow breath: the head rises a little and settles
              {"path": "Body/Head", "property": "localY",
               "keys": [[0, round(head_y, 3)], [2, round(head_y + 0.03, 3)], [4, round(head_y, 3)]]},
              # one blink every four seconds
              {"path": "Body/Head/Face", "property": "active", "keys": [[0, 1], [3.7, 0], [3.85, 1]]},
              {"path": "Body/Head/Blink", "property": "active", "keys": [[0, 0], [3.7, 1], [3.85, 0]]}]
    return {"name": name, "length": length, "loop": True, "curves": curves}


def lying_clip():
    """Lying on the back across a bed, head to the left where the pillow is: the body turns a
    quarter round about its soles and slides right until the hips are on the pupil's point."""
    hip = local(HIP, FEET)[1]
    head_x = hip - local(HEAD, FEET)[1]  # the head's x once turned, with the hips at 0
    return pose_clip("Lie", 0.0, 1.0, turn=90.0, shift=hip, bubble_at=[round(head_x + 0.5, 3), 1.0])


def write_templates():
    templates = {}
    for p in PUPILS:
        templates["Pupil" + p["name"]] = pupil_template(p)
    templates.update(bar_templates())
    with open(SCENE, "w") as f:
        json.dump({"templates": templates}, f, indent=1)
        f.write("\n")


SLOT_SPACING = 2.4
BAR_SCALE = 0.7
FEET_ON_BAR_Y = -1.18  # where a pupil's soles stand on the bar
SLOT_Y = round(FEET_ON_BAR_Y - STAND_DROP * BAR_SCALE, 3)  # its hips: a slot holds a pupil by its point


def bar_templates():
    slots = []
    n = len(PUPILS)
    for i, p in enumerate(PUPILS):
        x = round((i - (n - 1) / 2) * SLOT_SPACING, 3)
        slots.append({"name": f"Slot{i}", "position": [x, SLOT_Y],
                      "children": [{"template": "Pupil" + p["name"]}]})
    marks = [{"name": f"Spot{i}", "position": [s["position"][0], FEET_ON_BAR_Y + 0.05],
              "components": [{"type": "SpriteRenderer", "sprite": "ui/bar_slot", "sortingLayerName": "Character_Layer",
                              "sortingOrder": 2}]} for i, s in enumerate(slots)]
    bar = {
        "name": "CharacterBar", "position": [0, -6.7, 10],
        "components": [
            {"type": "SpriteRenderer", "sprite": "ui/bar_panel", "sortingLayerName": "Character_Layer", "sortingOrder": 0},
            {"type": "CharacterBarController", "isAutoGetStandingPoints": False,
             "arrayOfStandingPoints": [f"./{s['name']}" for s in slots],
             "CharacterScalingUpFactor": BAR_SCALE, "CharacterScalingDownFactor": 0.1,
             "ButtonYPositionWithHiddenPanel": 0, "ButtonYPositionWithShowingPanel": 260,
             "characterPanelTransform": "/CharacterBarUI/CharacterButton",
             "leftButton": "/CharacterBarUI/ArrowLeft", "rightButton": "/CharacterBarUI/ArrowRight",
             "openSound": "bar_open", "closeSound": "bar_close", "characterDropSound": "pop"}],
        # the soft spots go first so that every slot's pupil is its only child
        "children": [{"name": "Spots", "children": marks}] + slots}
    ui = {
        "name": "CharacterBarUI",
        "components": [{"type": "Canvas", "sortingOrder": 5}],
        "children": [
            {"name": "CharacterButton", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
                 "anchoredPosition": [104, 100], "sizeDelta": [144, 148]},
                {"type": "Image", "sprite": "ui/button_char_bar"},
                {"type": "Button"},
                {"type": "CharacterButtonNotificationScript",
                 "fillBar": [f"/Main Camera/CharacterBar/Slot{i}/{p['name']}/MoodGroup/BarBack/Fill"
                             for i, p in enumerate(PUPILS)]}],
             "children": [{"name": "Badge", "components": [
                 {"type": "RectTransform", "anchoredPosition": [48, 52], "sizeDelta": [60, 60]},
                 {"type": "Image", "sprite": "ui/badge", "color": "#ffffff00", "raycastTarget": False},
                 {"type": "Animator", "clips": [{"name": "Pulse", "length": 1.2, "loop": True, "curves": [
                     {"path": "", "property": "scale", "keys": [[0, 1], [0.6, 1.15], [1.2, 1]]}]}]}]}]},
            {"name": "ArrowLeft", "active": False, "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                 "anchoredPosition": [70, 120], "sizeDelta": [96, 109]},
                {"type": "Image", "sprite": "ui/arrow_left", "raycastTarget": False}]},
            {"name": "ArrowRight", "active": False, "components": [
                {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
                 "anchoredPosition": [-70, 120], "sizeDelta": [96, 109]},
                {"type": "Image", "sprite": "ui/arrow_right", "raycastTarget": False}]}]}
    return {"CharacterBar": bar, "CharacterBarUI": ui}


if __name__ == "__main__":
    write_all_art()
    write_templates()
    print(f"{len(PARTS) + 8} drawings, {len(PUPILS)} pupils")
