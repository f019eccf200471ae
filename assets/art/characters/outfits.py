"""The closet's outfits, drawn in the pupils' own "pupil space" (see make_pupils.py) so that each one
sits on a pupil exactly where its own tops do, and again on a wooden hanger for the closet's racks.

Unlike the pupils' everyday clothes these carry their own colours: an outfit is the same on every
pupil who wears it. An outfit may have a part that hangs behind the body (a cape, a pair of wings);
on a pupil that part is a sprite of its own drawn behind the arms and legs, on the hanger it is
simply drawn first.

Six outfits for boys and six for girls; a pupil's arrayOfDress lists its two everyday tops first and
then the six outfits of its kind in the order below, so the outfit k of a rack is dress 2 + k.
"""

INK = "#3a2a1a"


def g(body, width=5):
    return (f'<g stroke="{INK}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round">'
            f"{body}</g>")


def star(cx, cy, r, fill, stroke=True, width=3):
    import math
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    s = f' stroke="{INK}" stroke-width="{width}"' if stroke else ' stroke="none"'
    return f'<path d="M{" L".join(pts)} Z" fill="{fill}"{s}/>'


def dots(points, r, fill):
    return "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{fill}" stroke="none"/>' for x, y in points)


TEE = "M112,130 Q150,122 188,130 L214,150 L204,170 L192,164 L192,206 Q150,214 108,206 L108,164 L96,170 L86,150 Z"
DRESS = ("M114,130 Q150,124 186,130 Q206,132 212,150 Q204,166 190,162 L192,188 L214,244 "
         "Q202,254 190,246 Q178,256 166,248 Q154,256 150,250 Q146,256 134,248 Q122,256 110,246 Q98,254 86,244 "
         "L108,188 L110,162 Q96,166 88,150 Q94,132 114,130 Z")
CUFF_L = "M86,150 L96,170 L102,167 L92,146 Z"
CUFF_R = "M214,150 L204,170 L198,167 L208,146 Z"


def clipped(cid, shape, inner):
    """`inner` drawn only inside `shape` (an outline path), then the outline over it."""
    return (f'<clipPath id="{cid}"><path d="{shape}"/></clipPath>'
            f'<g clip-path="url(#{cid})" stroke="none">{inner}</g>')


# name -> dict(box, front, back (optional, drawn behind the pupil), note)
OUTFITS_BOYS = {}
OUTFITS_GIRLS = {}

# ------------------------------------------------------------------------------ boys

OUTFITS_BOYS["sailor"] = dict(
    box=(80, 118, 220, 216),
    front=g(f'<path d="{TEE}" fill="#ffffff"/>'
            + clipped("sailor", TEE, "".join(f'<rect x="80" y="{y}" width="140" height="7" fill="#2f4fa8"/>'
                                            for y in (176, 190, 204)))
            + f'<path d="{TEE}" fill="none"/>'
            + '<path d="M112,130 L150,170 L188,130 L200,136 L192,156 L150,186 L108,156 L100,136 Z" fill="#2f4fa8"/>'
            + '<path d="M110,140 L150,178 L190,140" fill="none" stroke="#ffffff" stroke-width="4"/>'
            + '<path d="M150,172 L138,196 L150,190 L162,196 Z" fill="#ff4d5e" stroke-width="4"/>'
            + '<circle cx="150" cy="172" r="7" fill="#ff4d5e" stroke-width="4"/>'
            + f'<path d="{CUFF_L}" fill="#2f4fa8" stroke-width="4"/><path d="{CUFF_R}" fill="#2f4fa8" stroke-width="4"/>'),
    note="a sailor top: white with navy stripes, a big navy collar piped in white and a red neckerchief")

OUTFITS_BOYS["football"] = dict(
    box=(80, 118, 220, 216),
    front=g(f'<path d="{TEE}" fill="#2ec45a"/>'
            + clipped("football", TEE, '<rect x="108" y="150" width="10" height="70" fill="#ffffff"/>'
                                       '<rect x="182" y="150" width="10" height="70" fill="#ffffff"/>'
                                       '<rect x="80" y="196" width="140" height="20" fill="#1f9a44"/>')
            + f'<path d="{TEE}" fill="none"/>'
            + '<path d="M130,128 L150,152 L170,128" fill="none" stroke="#ffffff" stroke-width="9"/>'
            + '<path d="M130,128 L150,152 L170,128" fill="none" stroke-width="3"/>'
            + f'<path d="{CUFF_L}" fill="#ffffff" stroke-width="4"/><path d="{CUFF_R}" fill="#ffffff" stroke-width="4"/>'
            + star(150, 176, 15, "#ffffff", width=4)),
    note="a football shirt: bright green with a white V-neck, white cuffs and side stripes and a big white star")

OUTFITS_BOYS["superhero"] = dict(
    box=(80, 118, 220, 216),
    back_box=(90, 122, 210, 268),
    back=g('<path d="M114,128 Q104,190 96,258 Q124,250 150,262 Q176,250 204,258 Q196,190 186,128 Z" fill="#e8344a"/>'
           '<path d="M120,150 Q114,200 108,246" fill="none" stroke="#ff7a86" stroke-width="5"/>'),
    front=g(f'<path d="{TEE}" fill="#3f7cff"/>'
            + '<path d="M108,192 H192 L192,206 Q150,214 108,206 Z" fill="#ffd23f" stroke-width="4"/>'
            + '<rect x="142" y="191" width="16" height="16" rx="3" fill="#ff9f1c" stroke-width="3"/>'
            + '<path d="M114,130 Q132,140 150,138 Q168,140 186,130" fill="none" stroke="#e8344a" stroke-width="7"/>'
            + '<circle cx="150" cy="164" r="18" fill="#ffd23f" stroke-width="4"/>'
            + '<path d="M154,149 L141,167 L150,167 L145,180 L160,161 L151,161 Z" fill="#e8344a" stroke-width="3"/>'
            + f'<path d="{CUFF_L}" fill="#e8344a" stroke-width="4"/><path d="{CUFF_R}" fill="#e8344a" stroke-width="4"/>'),
    note="a superhero suit: blue with a yellow lightning badge, a yellow belt and a red cape flowing behind")

OUTFITS_BOYS["dungarees"] = dict(
    box=(80, 118, 220, 216),
    front=g(f'<path d="{TEE}" fill="#ff6b5b"/>'
            + clipped("check", TEE, "".join(f'<rect x="{x}" y="110" width="6" height="110" fill="#ffffff" opacity="0.45"/>'
                                           for x in range(84, 220, 16))
                      + "".join(f'<rect x="80" y="{y}" width="140" height="6" fill="#ffffff" opacity="0.45"/>'
                                for y in range(126, 216, 16)))
            + f'<path d="{TEE}" fill="none"/>'
            + '<path d="M122,128 L122,156 M178,128 L178,156" fill="none" stroke="#3e6fc4" stroke-width="12"/>'
            + '<path d="M120,154 H180 L182,194 L192,196 L192,206 Q150,214 108,206 L108,196 L118,194 Z" fill="#4a82d8"/>'
            + '<path d="M136,166 H164 V182 Q150,188 136,182 Z" fill="#76a6ee" stroke-width="4"/>'
            + '<circle cx="124" cy="160" r="5" fill="#ffd23f" stroke-width="3"/><circle cx="176" cy="160" r="5" fill="#ffd23f" stroke-width="3"/>'
            + '<path d="M124,196 Q150,202 176,196" fill="none" stroke="#ffd23f" stroke-width="3" stroke-dasharray="6 5"/>'),
    note="dungarees: a red checked shirt under denim-blue dungarees with gold buttons and a front pocket")

OUTFITS_BOYS["party"] = dict(
    box=(80, 118, 220, 216),
    front=g(f'<path d="{TEE}" fill="#ffffff"/>'
            + '<path d="M112,131 L140,134 L150,178 L160,134 L188,131 L192,164 L192,206 Q150,214 108,206 L108,164 Z" fill="#8a5cf6"/>'
            + '<path d="M150,178 V208" fill="none" stroke-width="3"/>'
            + '<circle cx="144" cy="188" r="3.5" fill="#ffd23f" stroke-width="2.5"/><circle cx="144" cy="200" r="3.5" fill="#ffd23f" stroke-width="2.5"/>'
            + '<path d="M118,170 h14 M168,170 h14" fill="none" stroke="#c7b2ff" stroke-width="4"/>'
            + '<path d="M150,142 L130,130 L130,154 Z M150,142 L170,130 L170,154 Z" fill="#ff4d5e" stroke-width="4"/>'
            + '<circle cx="150" cy="142" r="6" fill="#ff4d5e" stroke-width="4"/>'
            + f'<path d="{CUFF_L}" fill="#ffffff" stroke-width="4"/><path d="{CUFF_R}" fill="#ffffff" stroke-width="4"/>'),
    note="a party suit: a white shirt with a purple waistcoat, gold buttons and a red bow tie")

OUTFITS_BOYS["astronaut"] = dict(
    box=(80, 118, 220, 216),
    front=g(f'<path d="{TEE}" fill="#f4f6fb"/>'
            + clipped("astro", TEE, '<rect x="80" y="194" width="140" height="24" fill="#d8deea"/>')
            + f'<path d="{TEE}" fill="none"/>'
            + '<path d="M124,130 Q150,146 176,130" fill="none" stroke="#9aa6bf" stroke-width="9"/>'
            + '<rect x="128" y="156" width="44" height="30" rx="6" fill="#c9d3e6" stroke-width="4"/>'
            + '<circle cx="139" cy="167" r="4.5" fill="#ff4d5e" stroke-width="2.5"/>'
            + '<circle cx="151" cy="167" r="4.5" fill="#ffd23f" stroke-width="2.5"/>'
            + '<circle cx="163" cy="167" r="4.5" fill="#49c46b" stroke-width="2.5"/>'
            + '<rect x="136" y="176" width="28" height="5" rx="2" fill="#4fb3ff" stroke="none"/>'
            + '<circle cx="180" cy="148" r="8" fill="#2f4fa8" stroke-width="3"/>' + star(180, 148, 5.5, "#ffffff", stroke=False)
            + f'<path d="{CUFF_L}" fill="#ff9f1c" stroke-width="4"/><path d="{CUFF_R}" fill="#ff9f1c" stroke-width="4"/>'),
    note="a space suit: white with an orange-cuffed sleeve, a chest panel of coloured buttons and a star patch")

# ------------------------------------------------------------------------------ girls

SKIRT_GOWN = "M110,184 Q84,226 70,264 Q110,276 150,272 Q190,276 230,264 Q216,226 190,184 Z"
OUTFITS_GIRLS["princess"] = dict(
    box=(64, 118, 236, 282),
    front=g(f'<path d="{SKIRT_GOWN}" fill="#ff9ccc"/>'
            + '<path d="M122,190 Q110,232 100,266 M150,192 V272 M178,190 Q190,232 200,266" fill="none" stroke="#ff6fb0" stroke-width="4"/>'
            + '<path d="M72,262 Q86,252 100,264 Q114,252 128,266 Q142,254 156,268 Q170,254 184,266 Q198,252 212,264 Q222,254 230,262" fill="none" stroke="#ffffff" stroke-width="6"/>'
            + '<path d="M114,130 Q150,124 186,130 L192,188 Q150,198 108,188 Z" fill="#ff5fa2"/>'
            + '<ellipse cx="100" cy="146" rx="17" ry="15" fill="#ffb3d6"/><ellipse cx="200" cy="146" rx="17" ry="15" fill="#ffb3d6"/>'
            + '<path d="M86,156 Q100,164 114,156 M186,156 Q200,164 214,156" fill="none" stroke="#ffd23f" stroke-width="4"/>'
            + '<path d="M108,186 Q150,198 192,186" fill="none" stroke="#ffd23f" stroke-width="7"/>'
            + '<path d="M150,176 Q138,166 140,158 Q143,152 150,157 Q157,152 160,158 Q162,166 150,176 Z" fill="#ffd23f" stroke-width="3"/>'
            + dots([(132, 220), (168, 220), (112, 244), (150, 240), (188, 244)], 4, "#fff0f7")),
    note="a princess gown: a pink bodice with puffed sleeves and gold trim, a wide skirt to the ankles and a gold heart")

TUTU = ("M92,206 Q96,192 112,190 Q150,184 188,190 Q204,192 208,206 Q214,214 204,220 Q196,230 184,224 Q176,234 164,228 "
        "Q156,236 150,230 Q144,236 136,228 Q124,234 116,224 Q104,230 96,220 Q86,214 92,206 Z")
OUTFITS_GIRLS["ballerina"] = dict(
    box=(84, 118, 216, 238),
    front=g('<path d="M116,130 Q150,124 184,130 L190,196 Q150,204 110,196 Z" fill="#c39bff"/>'
            '<path d="M116,132 Q132,146 150,142 Q168,146 184,132" fill="none" stroke="#e6d6ff" stroke-width="5"/>'
            + f'<path d="{TUTU}" fill="#ffc4e1"/>'
            + '<path d="M100,206 Q150,196 200,206" fill="none" stroke="#ffffff" stroke-width="4"/>'
            + '<path d="M104,214 Q150,206 196,214" fill="none" stroke="#ff9ccc" stroke-width="3"/>'
            + '<path d="M112,194 Q150,202 188,194" fill="none" stroke="#8a5cf6" stroke-width="5"/>'
            + star(150, 162, 9, "#ffffff", width=2.5) + dots([(130, 176), (170, 176), (138, 150), (162, 150)], 2.5, "#ffffff")),
    note="a ballet dress: a lilac leotard with a sparkly star and a fluffy pink tutu")

OUTFITS_GIRLS["fairy"] = dict(
    box=(92, 118, 208, 254),
    back_box=(30, 112, 270, 252),
    # folded closer on the hanger, so that they stay inside the closet's bay
    rack_back_scale=0.62,
    # big enough to show beside the arms and below a girl's bunches
    back=g('<path d="M146,158 Q96,104 48,126 Q26,160 62,192 Q104,204 146,172 Z" fill="#a8e2ff"/>'
           '<path d="M146,176 Q104,184 74,214 Q72,246 106,244 Q136,226 148,184 Z" fill="#d4b8ff"/>'
           '<path d="M154,158 Q204,104 252,126 Q274,160 238,192 Q196,204 154,172 Z" fill="#a8e2ff"/>'
           '<path d="M154,176 Q196,184 226,214 Q228,246 194,244 Q164,226 152,184 Z" fill="#d4b8ff"/>'
           '<path d="M58,140 Q78,128 100,134 M242,140 Q222,128 200,134" fill="none" stroke="#ffffff" stroke-width="6"/>'
           '<path d="M88,222 Q98,212 112,214 M212,222 Q202,212 188,214" fill="none" stroke="#ffffff" stroke-width="5"/>', 4),
    front=g('<path d="M116,130 Q150,124 184,130 L190,188 Q150,196 110,188 Z" fill="#5fd08a"/>'
            '<path d="M108,186 L94,236 L116,226 L124,250 L140,230 L150,252 L160,230 L176,250 L184,226 L206,236 L192,186 Z" fill="#7ee0a0"/>'
            '<path d="M124,200 L122,226 M150,200 V236 M176,200 L178,226" fill="none" stroke="#4cb877" stroke-width="4"/>'
            '<path d="M110,188 Q150,198 190,188" fill="none" stroke="#2ea868" stroke-width="5"/>'
            + "".join(f'<ellipse cx="{150 + 8 * dx}" cy="{156 + 8 * dy}" rx="6" ry="6" fill="#ff8fc0" stroke-width="3"/>'
                      for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)))
            + '<circle cx="150" cy="156" r="5" fill="#ffd23f" stroke-width="3"/>'
            + dots([(126, 140), (176, 144), (132, 178), (170, 176)], 2.5, "#ffffff")),
    note="a fairy dress: green petals with a pink flower, and shimmering blue and lilac wings behind")

OUTFITS_GIRLS["sunflower"] = dict(
    box=(78, 118, 222, 258),
    front=g(f'<path d="{DRESS}" fill="#ffd23f"/>'
            + '<path d="M128,128 Q138,146 150,134 Q162,146 172,128 Q160,124 150,126 Q140,124 128,128 Z" fill="#ffffff" stroke-width="4"/>'
            + '<path d="M108,188 Q150,198 192,188" fill="none" stroke="#49c46b" stroke-width="6"/>'
            + "".join(
                "".join(f'<ellipse cx="{x}" cy="{y - 8}" rx="4" ry="7" fill="#ff9f1c" stroke="none" transform="rotate({a} {x} {y})"/>'
                        for a in range(0, 360, 45))
                + f'<circle cx="{x}" cy="{y}" r="5.5" fill="#8a4b1f" stroke-width="2.5"/>'
                for x, y in ((124, 214), (176, 214), (150, 234), (150, 166)))),
    note="a sunny yellow summer dress with a white collar, a green sash and orange sunflowers")

OUTFITS_GIRLS["party"] = dict(
    box=(78, 118, 222, 258),
    front=g(f'<path d="{DRESS}" fill="#ff4d6d"/>'
            + dots([(124, 150), (176, 150), (150, 170), (120, 214), (150, 224), (180, 214), (104, 238), (134, 240),
                    (166, 240), (196, 238), (98, 150), (202, 150)], 4.5, "#ffffff")
            + '<path d="M90,242 Q98,252 110,246 Q122,256 134,248 Q146,256 150,250 Q154,256 166,248 Q178,256 190,246 Q202,252 210,242" fill="none" stroke="#ffffff" stroke-width="5"/>'
            + '<path d="M150,190 L120,174 Q112,190 120,206 Z M150,190 L180,174 Q188,190 180,206 Z" fill="#ffb3c6" stroke-width="4"/>'
            + '<path d="M146,192 L136,222 M154,192 L164,222" fill="none" stroke="#ffb3c6" stroke-width="7"/>'
            + '<circle cx="150" cy="190" r="8" fill="#ff8fab" stroke-width="4"/>'),
    note="a party dress: cherry red with white polka dots, a frilly white hem and a big pink bow")

OUTFITS_GIRLS["starry"] = dict(
    box=(78, 118, 222, 258),
    front=g(f'<path d="{DRESS}" fill="#34459e"/>'
            + star(126, 206, 9, "#ffd23f", width=2.5) + star(176, 222, 8, "#ffd23f", width=2.5)
            + star(150, 160, 10, "#ffd23f", width=2.5) + star(106, 236, 6, "#ffd23f", width=2)
            + star(194, 238, 6, "#ffd23f", width=2)
            + '<path d="M172,190 Q160,200 166,212 Q174,222 186,216 Q174,214 172,202 Q172,194 178,190 Z" fill="#fff3b0" stroke-width="3"/>'
            + dots([(140, 224), (160, 200), (118, 180), (184, 176), (150, 244), (100, 150), (200, 150), (136, 140), (166, 142)], 2.5, "#ffffff")
            + '<path d="M108,188 Q150,198 192,188" fill="none" stroke="#a7b6ff" stroke-width="4"/>'),
    note="a night-sky dress: deep blue with golden stars, a little moon and twinkling white dots")

HANGER = (g('<path d="M150,120 V106 Q150,94 160,94 Q170,94 170,104" fill="none" stroke="#8a8fa8" stroke-width="5"/>', 2)
          + g('<path d="M98,134 Q150,112 202,134 L200,140 Q150,120 100,140 Z" fill="#c98a4b" stroke-width="4"/>'))
RACK_TOP = 88  # the hanger's hook reaches this high in pupil space


def all_outfits():
    return [(n, o, False) for n, o in OUTFITS_BOYS.items()] + [(n, o, True) for n, o in OUTFITS_GIRLS.items()]


def sprite_name(name, girl):
    return f"outfit_{'girl' if girl else 'boy'}_{name}"


BACK_PIVOT = (150, 176)  # the middle of the back, which a folded back part closes towards


def rack_back(o):
    """The back part as it hangs on the hanger: its box and its drawing."""
    k = o.get("rack_back_scale", 1.0)
    px, py = BACK_PIVOT
    bx0, by0, bx1, by1 = o["back_box"]
    box = tuple(round(v) for v in (px + (bx0 - px) * k, py + (by0 - py) * k, px + (bx1 - px) * k, py + (by1 - py) * k))
    body = o["back"] if k == 1.0 else (f'<g transform="translate({px},{py}) scale({k}) translate({-px},{-py})">'
                                       f'{o["back"]}</g>')
    return box, body


def rack_box(o):
    x0, y0, x1, y1 = o["box"]
    if "back_box" in o:
        (bx0, by0, bx1, by1), _ = rack_back(o)
        x0, y0, x1, y1 = min(x0, bx0), min(y0, by0), max(x1, bx1), max(y1, by1)
    return (min(x0, 96), RACK_TOP, max(x1, 204), y1)


def write_outfit_art(write_svg, here, closet_dir):
    """The pupil's pieces (front, and back where there is one) and the hanging picture per outfit."""
    import os
    for name, o, girl in all_outfits():
        n = sprite_name(name, girl)
        x0, y0, x1, y1 = o["box"]
        write_svg(os.path.join(here, n + ".svg"), x1 - x0, y1 - y0,
                  f'<g transform="translate({-x0},{-y0})">{o["front"]}</g>', o["note"] + " (worn)")
        if "back" in o:
            bx0, by0, bx1, by1 = o["back_box"]
            write_svg(os.path.join(here, n + "_back.svg"), bx1 - bx0, by1 - by0,
                      f'<g transform="translate({-bx0},{-by0})">{o["back"]}</g>',
                      o["note"] + " (the part behind the pupil)")
        rx0, ry0, rx1, ry1 = rack_box(o)
        write_svg(os.path.join(closet_dir, "rack_" + n + ".svg"), rx1 - rx0, ry1 - ry0,
                  f'<g transform="translate({-rx0},{-ry0})">{rack_back(o)[1] if "back" in o else ""}{HANGER}{o["front"]}</g>',
                  o["note"] + ", on a wooden hanger")
