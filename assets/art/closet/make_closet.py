#!/usr/bin/env python3
"""Draws the bedroom closet: its body with the two bays behind the doors, the doors shut and swung
open, and the rack arrows. The outfits on their hangers (rack_*.svg) come from
../characters/make_pupils.py, which draws them in the pupils' own space.

The body is 440x520 px; the doors' openings are 187x385 px each, side by side, their centres
(-93.5, 2.5) and (93.5, 2.5) px from the body's centre, so a door object placed there at the
closet's scale covers its bay exactly. A swung-open door is 121x431 px and hangs 141 px further
out, folded back on its hinge.

    python3 make_closet.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#3a2a1a"
WOOD = "#c98a4b"
WOOD_DARK = "#a8693a"
DOOR = "#f3b27a"
PANEL = "#ffd49a"
BAY = "#7a4a2c"


def g(body, width=6):
    return (f'<g stroke="{INK}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round">'
            f"{body}</g>")


def write_svg(name, w, h, body, note):
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
                f"  <!-- {note} -->\n  {body}\n</svg>\n")


STAR = "M0,-22 L6.5,-8 L21,-6.8 L10,3.4 L13,18 L0,10.5 L-13,18 L-10,3.4 L-21,-6.8 L-6.5,-8 Z"
HEART = "M0,20 C-30,0 -30,-24 -14,-24 C-6,-24 0,-17 0,-11 C0,-17 6,-24 14,-24 C30,-24 30,0 0,20 Z"


def bay(x0):
    """One bay behind a door: the dark back, a soft glow from above, the hanging rail."""
    return (f'<rect x="{x0}" y="70" width="187" height="385" rx="10" fill="{BAY}"/>'
            f'<rect x="{x0 + 8}" y="78" width="171" height="120" rx="8" fill="#8f5a36" stroke="none"/>'
            + "".join(f'<path d="M{x0 + 10},{y} H{x0 + 177}" stroke="#6a3e24" stroke-width="3" fill="none"/>'
                      for y in (230, 300, 370))
            + f'<rect x="{x0 + 6}" y="398" width="175" height="52" rx="6" fill="#9a6038" stroke-width="4"/>'
            + f'<path d="M{x0 + 4},104 H{x0 + 183}" stroke="{INK}" stroke-width="12" fill="none"/>'
            + f'<path d="M{x0 + 4},104 H{x0 + 183}" stroke="#d7dbe6" stroke-width="6" fill="none"/>'
            + f'<path d="M{x0 + 10},102 H{x0 + 177}" stroke="#ffffff" stroke-width="2" fill="none"/>')


BODY = g(
    # feet
    '<rect x="40" y="488" width="56" height="28" rx="10" fill="#9a5f32"/>'
    '<rect x="344" y="488" width="56" height="28" rx="10" fill="#9a5f32"/>'
    # the box
    f'<rect x="16" y="48" width="408" height="450" rx="18" fill="{WOOD}"/>'
    f'<rect x="398" y="60" width="18" height="428" fill="{WOOD_DARK}" stroke="none"/>'
    + bay(27) + bay(226)
    # the middle post between the bays
    + f'<rect x="212" y="66" width="16" height="394" rx="6" fill="{WOOD_DARK}" stroke-width="4"/>'
    # plinth drawer with a smile-shaped handle
    + '<rect x="30" y="462" width="380" height="30" rx="10" fill="#9ad47c" stroke-width="5"/>'
    + '<path d="M196,474 Q220,486 244,474" fill="none" stroke-width="5"/>'
    # crown
    + '<path d="M6,62 V44 Q6,28 24,28 H416 Q434,28 434,44 V62 Z" fill="#e0a96a"/>'
    + '<path d="M70,28 Q70,4 104,4 Q128,4 138,20 Q158,-2 190,8 Q220,-2 250,8 Q282,-2 302,20 Q312,4 336,4 Q370,4 370,28 Z" fill="#e0a96a"/>'
    + '<g transform="translate(220,22) scale(0.62)">' + f'<path d="{HEART}" fill="#ff8fab" stroke-width="8"/></g>'
    + '<circle cx="120" cy="24" r="7" fill="#7cc8e8" stroke-width="4"/><circle cx="320" cy="24" r="7" fill="#ffd84a" stroke-width="4"/>')

# The door's free edge (where the knob is) faces the middle post.
def closed_door(knob_right, motif, motif_fill):
    kx = 168 if knob_right else 19
    return g(
        f'<rect x="3" y="3" width="181" height="379" rx="14" fill="{DOOR}"/>'
        f'<rect x="24" y="26" width="139" height="170" rx="36" fill="{PANEL}" stroke-width="5"/>'
        f'<rect x="24" y="214" width="139" height="146" rx="18" fill="{PANEL}" stroke-width="5"/>'
        f'<g transform="translate(93.5,111) scale(1.45)"><path d="{motif}" fill="{motif_fill}" stroke-width="3.5"/></g>'
        '<g stroke="none" fill="#ffffff" opacity="0.45"><rect x="36" y="40" width="12" height="58" rx="6"/>'
        '<rect x="36" y="228" width="12" height="40" rx="6"/></g>'
        f'<circle cx="{kx}" cy="205" r="12" fill="#ffd84a" stroke-width="5"/>'
        f'<circle cx="{kx - 3}" cy="201" r="3.5" fill="#fff6c0" stroke="none"/>')


def open_door(hinge_right, inside):
    """Swung back towards the viewer on its hinge: the near, free edge looks taller than the hinge."""
    if hinge_right:
        outline = "M116,26 L116,405 Q116,412 108,413 L12,428 Q4,429 4,421 L4,10 Q4,2 12,3 L108,18 Q116,19 116,26 Z"
        edge = "M4,10 L4,421"
        panel_x = 18
    else:
        outline = "M5,26 L5,405 Q5,412 13,413 L109,428 Q117,429 117,421 L117,10 Q117,2 109,3 L13,18 Q5,19 5,26 Z"
        edge = "M117,10 L117,421"
        panel_x = 22
    return g(f'<path d="{outline}" fill="#e69a62"/>'
             f'<path d="{edge}" fill="none" stroke="{WOOD_DARK}" stroke-width="10"/>'
             + inside(panel_x))


def mirror(x):
    return (f'<ellipse cx="{x + 42}" cy="170" rx="36" ry="96" fill="#bfeaff" stroke-width="5"/>'
            f'<path d="M{x + 24},116 Q{x + 30},96 {x + 44},88" fill="none" stroke="#ffffff" stroke-width="7"/>'
            f'<path d="M{x + 26},150 L{x + 40},132" fill="none" stroke="#ffffff" stroke-width="4"/>'
            f'<rect x="{x + 6}" y="300" width="72" height="86" rx="12" fill="#f3b27a" stroke-width="5"/>'
            f'<circle cx="{x + 42}" cy="343" r="12" fill="#ff8fab" stroke-width="4"/>')


def hooks(x):
    return (''.join(f'<path d="M{x + 40},{y} v10 q0,12 12,12" fill="none" stroke="#8a8fa8" stroke-width="5"/>'
                    f'<circle cx="{x + 40}" cy="{y}" r="6" fill="#d7dbe6" stroke-width="3"/>' for y in (100, 210))
            # a striped scarf and a little bag hang on the hooks
            + f'<path d="M{x + 30},112 Q{x + 20},160 {x + 34},196 L{x + 52},196 Q{x + 44},160 {x + 50},112 Z" fill="#ff9f1c" stroke-width="4"/>'
            + f'<path d="M{x + 27},140 H{x + 47} M{x + 26},168 H{x + 46}" fill="none" stroke="#ffffff" stroke-width="5"/>'
            + f'<path d="M{x + 30},222 q22,-18 44,0" fill="none" stroke="{INK}" stroke-width="4"/>'
            + f'<rect x="{x + 22}" y="222" width="60" height="48" rx="12" fill="#7ee0c3" stroke-width="5"/>'
            + f'<circle cx="{x + 52}" cy="246" r="7" fill="#ffd23f" stroke-width="3"/>'
            + f'<rect x="{x + 6}" y="300" width="72" height="86" rx="12" fill="#f3b27a" stroke-width="5"/>'
            + f'<g transform="translate({x + 42},343) scale(0.8)"><path d="{STAR}" fill="#7cc8e8" stroke-width="4"/></g>')


def arrow(pointing_right, fill):
    tip = "M30,22 L52,40 L30,58 Z" if pointing_right else "M50,22 L28,40 L50,58 Z"
    return g(f'<circle cx="40" cy="42" r="34" fill="#000000" fill-opacity="0.15" stroke="none"/>'
             f'<circle cx="40" cy="38" r="34" fill="{fill}"/>'
             f'<path d="M18,26 Q26,12 42,10" fill="none" stroke="#ffffff" stroke-width="5" opacity="0.6"/>'
             f'<path d="{tip}" fill="#ffffff" stroke-width="5"/>', 5)


# ------------------------------------------------------------------------------------ the template
import json  # noqa: E402
import sys  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "characters"))
import outfits  # noqa: E402

SCENE = os.path.join(HERE, "..", "..", "scenes", "common", "closet.json")
BODY_W, BODY_H = 440, 520
RAIL_Y = 104  # px from the body's top
BAY_X = {False: -0.995, True: 0.995}  # boys behind the left door, girls behind the right
SHELF_Y = -1.64  # the bays' low shelf, where the arrows sit
DRESS_ORDER, DOOR_ORDER, ARROW_ORDER = 40, 60, 62
# The outfits hang larger than a pupil wears them, so that they fill their bays and are easy to
# catch with a finger; a dress back on its hanger takes the rack's scale again.
RACK_SCALE = 1.15
LOCKED = [200, 200, 200, 128]
# An everyday pupil has two tops of its own before the closet's outfits in its dress list.
OWN_TOPS = 2


def u(px):
    return round(px / 100, 3)


def sprite(name, layer, order, color=None):
    c = {"type": "SpriteRenderer", "sprite": name, "sortingLayerName": layer, "sortingOrder": order}
    if color:
        c["color"] = color
    return c


def dress_node(k, name, fit, girl, rack_sprites):
    art = outfits.sprite_name(name, girl)
    x0, y0, x1, y1 = outfits.rack_box(fit)
    w, h = x1 - x0, y1 - y0
    # the hook's top rests just over the rail; the picture's centre is its pivot
    hook_top = u(BODY_H / 2 - RAIL_Y) + 0.1
    return {
        "name": f"{'Girl' if girl else 'Boy'}Outfit{k}",
        "tag": "FemaleDress" if girl else "MaleDress",
        "position": [round(u(150 - (x0 + x1) / 2), 3), round(hook_top / RACK_SCALE - u(h) / 2, 3)],
        "active": k == 0,
        "components": [
            sprite(f"closet/rack_{art}", "Default_Layer", DRESS_ORDER, LOCKED),
            # the hanger's hook is left out: the dress is taken by its cloth
            {"type": "BoxCollider2D", "size": [u(w - 10), u(h - 30)], "offset": [0, -0.15], "enabled": False},
            {"type": "ClothAttacherObjects",
             "arrayOfFoldedTextures": rack_sprites, "arrayOfUnfoldedTextures": rack_sprites,
             "currentIndexHolding": OWN_TOPS + k, "targetObjectTag": "Character",
             "tappingSound": "hanger_swish", "springBackSound": "spring_back",
             "dressOnSound": "dress_sparkle", "dressOnSparkle": "/UnlockSparkles"}]}


def rack_node(girl):
    kind = outfits.OUTFITS_GIRLS if girl else outfits.OUTFITS_BOYS
    rack_sprites = [f"closet/rack_{outfits.sprite_name(n, girl)}" for n in kind]
    dresses = [dress_node(k, n, f, girl, rack_sprites) for k, (n, f) in enumerate(kind.items())]
    return {"name": "GirlsRack" if girl else "BoysRack", "position": [BAY_X[girl], 0], "scale": RACK_SCALE,
            "children": dresses}


def arrow_node(girl, right):
    script = "FemaleClothesChangingScript" if girl else "MaleClothesChangingScript"
    return {"name": f"{'Girls' if girl else 'Boys'}Arrow{'Next' if right else 'Back'}",
            "position": [round(BAY_X[girl] + (0.5 if right else -0.5), 3), SHELF_Y], "active": False,
            "components": [sprite(f"closet/arrow_{'right' if right else 'left'}", "Default_Layer", ARROW_ORDER),
                           {"type": "CircleCollider2D", "radius": 0.36},
                           {"type": script, "clothesParentList": [f"../{'GirlsRack' if girl else 'BoysRack'}"],
                            "direction": 1 if right else 0, "tapSound": "hanger_swish"}]}


def door_node(girl):
    name = "ClosetDoor (1)" if girl else "ClosetDoor"
    side = "right" if girl else "left"
    rack = "GirlsRack" if girl else "BoysRack"
    arrows = "Girls" if girl else "Boys"
    return {"name": name, "position": [round(0.935 if girl else -0.935, 3), -0.025],
            "components": [{"type": "BoxCollider2D", "size": [1.87, 3.85]},
                           {"type": "ClosetDoorScript", "openDoor": "./Open", "closeDoor": "./Shut",
                            "clothes": [f"all:ClothAttacherObjects under ../{rack}"],
                            "arrowButtons": [f"../{arrows}ArrowBack", f"../{arrows}ArrowNext"],
                            "doorOpenSound": "closet_door_open", "doorCloseSound": "closet_door_close"}],
            "children": [
                {"name": "Shut", "components": [sprite(f"closet/door_{side}", "Default_Layer", DOOR_ORDER)]},
                {"name": "Open", "position": [1.41 if girl else -1.41, 0], "active": False,
                 "components": [sprite(f"closet/door_{side}_open", "Default_Layer", DOOR_ORDER)]}]}


def lock_node():
    wobble = {"name": "clickAnimation", "length": 0.45, "loop": False,
              "curves": [{"path": "Picture", "property": "rotation",
                          "keys": [[0, 0], [0.08, 16], [0.18, -14], [0.28, 9], [0.37, -5], [0.45, 0]]},
                         {"path": "Picture", "property": "scale", "keys": [[0, 1], [0.1, 1.18], [0.45, 1]]}],
              "events": [{"time": 0.45, "operation": "AnimationEnd"}]}
    idle = {"name": "idle", "length": 2.4, "loop": True,
            "curves": [{"path": "Picture", "property": "scale", "keys": [[0, 1], [1.2, 1.07], [2.4, 1]]}]}
    # on the crown, where it neither hides the clothes nor moves with a door
    return {"name": "ClosetLock", "position": [0, 2.05], "scale": 0.75,
            "components": [{"type": "BoxCollider2D", "size": [1.1, 1.35]},
                           {"type": "Animator", "clips": [idle, wobble]},
                           {"type": "ClosetLockScript", "clickSound": "lock_rattle", "index": 0}],
            "children": [{"name": "Picture",
                          "components": [sprite("ui/lock", "Default_Layer", 5000)]}]}


def closet_template():
    return {"Closet": {
        "components": [sprite("closet/closet_body", "Default", 10)],
        "children": [rack_node(False), rack_node(True),
                     arrow_node(False, False), arrow_node(False, True),
                     arrow_node(True, False), arrow_node(True, True),
                     door_node(False), door_node(True), lock_node()]}}


def write_template():
    sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools"))
    from convert_scenes import compact  # the scenes' own layout: short lists on one line
    with open(SCENE, "w") as f:
        f.write(compact({"templates": closet_template()}, 1, 0) + "\n")


if __name__ == "__main__":
    write_svg("closet_body", 440, 520, BODY,
              "the closet's body: crown with a heart, two dark bays with a shiny hanging rail each, a middle post, "
              "a green plinth drawer and little feet")
    write_svg("door_left", 187, 385, closed_door(True, STAR, "#7cc8e8"),
              "the left closet door, shut: two soft panels, a blue star and a gold knob by the middle post")
    write_svg("door_right", 187, 385, closed_door(False, HEART, "#ff8fab"),
              "the right closet door, shut: two soft panels, a pink heart and a gold knob by the middle post")
    write_svg("door_left_open", 121, 431, open_door(True, mirror),
              "the left closet door swung open to the left: its inside shows an oval mirror and a little panel")
    write_svg("door_right_open", 121, 431, open_door(False, hooks),
              "the right closet door swung open to the right: its inside shows two hooks with a scarf and a bag")
    write_svg("arrow_left", 80, 80, arrow(False, "#ff9f1c"), "an orange round button with a white arrow to the left")
    write_svg("arrow_right", 80, 80, arrow(True, "#ff9f1c"), "an orange round button with a white arrow to the right")
    write_svg("offer", 320, 220,
              '<g transform="translate(-66,-56)">' + outfits.OUTFITS_BOYS["sailor"]["front"] + '</g>'
              '<g transform="translate(80,-66)">' + outfits.OUTFITS_GIRLS["princess"]["front"] + '</g>',
              "the closet's offer: a sailor top and a princess gown side by side")
    write_template()
