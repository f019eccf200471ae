#!/usr/bin/env python3
"""Writes the alphabet blackboard's letters: the big letters to trace, the letter tiles of the row
and each letter's sung name as a sound recipe.

    python3 tools/make_letters.py            # rewrites assets/art/blackboard/{letter,tile}_*.svg
                                             # and assets/sounds/letter_*.sox
    python3 tools/make_letters.py --boxes    # prints each big letter's ink box in world units

Letters are drawn as thick round strokes on a 100 x 140 grid (y downwards), the way a teacher
writes them on a board, so that a child traces one stroke at a time. No font is involved: the
drawings stay paths, like all the game's art.
"""
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "assets", "art", "blackboard")
SOUNDS = os.path.join(ROOT, "assets", "sounds")


def arc(cx, cy, rx, ry, a0, a1, steps=24):
    """Points along an ellipse from angle a0 to a1 (degrees; 0 = right, 90 = down)."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def line(*pts):
    return list(pts)


# Each letter is a list of strokes; a stroke is a list of points.
LETTERS = {
    "A": [line((10, 140), (50, 0), (90, 140)), line((24, 92), (76, 92))],
    "B": [line((16, 140), (16, 0), (54, 0)) + arc(54, 34, 32, 34, -90, 90)[1:] + [(16, 68)],
          line((16, 68), (56, 68)) + arc(56, 104, 34, 36, -90, 90)[1:] + [(16, 140)]],
    "C": [arc(52, 70, 42, 70, -40, -320)],
    "D": [line((16, 0), (16, 140), (40, 140)) + arc(40, 70, 48, 70, 90, -90)[1:] + [(16, 0)]],
    "E": [line((84, 0), (16, 0), (16, 140), (84, 140)), line((16, 70), (70, 70))],
    "F": [line((84, 0), (16, 0), (16, 140)), line((16, 70), (70, 70))],
    "G": [arc(52, 70, 42, 70, -40, -360) + [(94, 70), (58, 70)]],
    "H": [line((16, 0), (16, 140)), line((84, 0), (84, 140)), line((16, 70), (84, 70))],
    "I": [line((50, 0), (50, 140)), line((26, 0), (74, 0)), line((26, 140), (74, 140))],
    "J": [line((40, 0), (90, 0)), line((70, 0), (70, 100)) + arc(42, 100, 28, 40, 0, 160)[1:]],
    "K": [line((16, 0), (16, 140)), line((84, 0), (16, 84)), line((40, 56), (88, 140))],
    "L": [line((16, 0), (16, 140), (84, 140))],
    "M": [line((10, 140), (10, 0), (50, 90), (90, 0), (90, 140))],
    "N": [line((16, 140), (16, 0), (84, 140), (84, 0))],
    "O": [arc(50, 70, 42, 70, -90, 270, 40)],
    "P": [line((16, 140), (16, 0), (52, 0)) + arc(52, 37, 36, 37, -90, 90)[1:] + [(16, 74)]],
    "Q": [arc(50, 70, 42, 70, -90, 270, 40), line((58, 100), (94, 142))],
    "R": [line((16, 140), (16, 0), (52, 0)) + arc(52, 37, 36, 37, -90, 90)[1:] + [(16, 74)],
          line((48, 74), (88, 140))],
    "S": [arc(50, 36, 36, 34, -20, -270) + arc(50, 104, 38, 36, -90, 150)[1:]],
    "T": [line((10, 0), (90, 0)), line((50, 0), (50, 140))],
    "U": [line((16, 0), (16, 92)) + arc(50, 92, 34, 48, 180, 0)[1:] + [(84, 0)]],
    "V": [line((10, 0), (50, 140), (90, 0))],
    "W": [line((4, 0), (27, 140), (50, 44), (73, 140), (96, 0))],
    "X": [line((14, 0), (86, 140)), line((86, 0), (14, 140))],
    "Y": [line((10, 0), (50, 70), (90, 0)), line((50, 70), (50, 140))],
    "Z": [line((12, 0), (88, 0), (12, 140), (88, 140))],
}

# Chalk colours on the board and block colours in the row, in turn.
CHALK = ["#fff27a", "#ffb3c7", "#a9e4ff", "#c8f59a", "#ffd199", "#e3c4ff"]
BLOCKS = ["#ff6b6b", "#ffa94d", "#ffd43b", "#69db7c", "#4dabf7", "#9775fa", "#f783ac"]
OUTLINE = "#3a2a1a"

BIG_SCALE = 3.2      # pixels per grid step on the board
BIG_SIZE = (400, 520)
BIG_PAD = (40, 36)   # where the grid's origin lies in the drawing
WIDTH = 22           # stroke width in grid steps


def path_of(strokes, scale, ox, oy):
    out = []
    for s in strokes:
        pts = ["%.1f,%.1f" % (ox + x * scale, oy + y * scale) for x, y in s]
        out.append("M" + " L".join(pts))
    return " ".join(out)


def big_letter(ch, i):
    strokes = LETTERS[ch]
    d = path_of(strokes, BIG_SCALE, *BIG_PAD)
    w = WIDTH * BIG_SCALE
    colour = CHALK[i % len(CHALK)]
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{BIG_SIZE[0]}" height="{BIG_SIZE[1]}" viewBox="0 0 {BIG_SIZE[0]} {BIG_SIZE[1]}">
  <!-- The big chalk letter {ch} to trace on the board: thick round chalk strokes with a soft edge,
       a brighter middle and a dotted line along the way the finger should go. -->
  <g fill="none" stroke-linecap="round" stroke-linejoin="round">
    <path d="{d}" stroke="#ffffff" stroke-opacity="0.35" stroke-width="{w + 14:.0f}"/>
    <path d="{d}" stroke="{colour}" stroke-width="{w:.0f}"/>
    <path d="{d}" stroke="#ffffff" stroke-opacity="0.45" stroke-width="{w * 0.35:.0f}"/>
    <path d="{d}" stroke="#3c8a66" stroke-opacity="0.55" stroke-width="7" stroke-dasharray="2 18"/>
  </g>
</svg>
"""


def tile(ch, i):
    d = path_of(LETTERS[ch], 0.4, 22, 14)
    colour = BLOCKS[i % len(BLOCKS)]
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="84" height="84" viewBox="0 0 84 84">
  <!-- The wooden letter block {ch} in the row above the board. -->
  <rect x="4" y="4" width="76" height="76" rx="16" fill="{colour}" stroke="{OUTLINE}" stroke-width="5"/>
  <path d="M14,12 H62" stroke="#ffffff" stroke-opacity="0.45" stroke-width="5" stroke-linecap="round"/>
  <g fill="none" stroke-linecap="round" stroke-linejoin="round">
    <path d="{d}" stroke="{OUTLINE}" stroke-width="13"/>
    <path d="{d}" stroke="#ffffff" stroke-width="6.5"/>
  </g>
</svg>
"""


def ink_box(ch):
    """The big letter's ink in world units around the sprite centre: (cx, cy, w, h), y up."""
    xs = [x for s in LETTERS[ch] for x, _ in s]
    ys = [y for s in LETTERS[ch] for _, y in s]
    half = WIDTH / 2
    x0, x1 = (min(xs) - half) * BIG_SCALE + BIG_PAD[0], (max(xs) + half) * BIG_SCALE + BIG_PAD[0]
    y0, y1 = (min(ys) - half) * BIG_SCALE + BIG_PAD[1], (max(ys) + half) * BIG_SCALE + BIG_PAD[1]
    cx = ((x0 + x1) / 2 - BIG_SIZE[0] / 2) / 100
    cy = -((y0 + y1) / 2 - BIG_SIZE[1] / 2) / 100
    return round(cx, 2), round(cy, 2), round((x1 - x0) / 100, 2), round((y1 - y0) / 100, 2)


# --- the sung names ------------------------------------------------------------------------------
# Each letter is sung on its note of the alphabet song, as its consonant and vowel: a sawtooth
# voice through three formant filters makes the vowel, noise bursts and hisses make the consonants.
NOTE = dict(zip("ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                [3, 3, 10, 10, 12, 12, 10, 8, 8, 7, 7, 5, 5, 5, 5, 3, 10, 10, 8, 7, 7, 5, 10, 8, 7, 5]))
# Formants (F1, F2, F3) of the vowels.
VOWELS = {
    "ay": (480, 1900, 2550), "ee": (300, 2300, 3000), "eh": (600, 1800, 2500), "ah": (760, 1250, 2500),
    "oh": (500, 900, 2400), "oo": (330, 880, 2300), "r": (480, 1300, 1650), "i": (320, 2200, 2900),
}
# name: [pieces]; a piece is (kind, arg, seconds)
NAMES = {
    "A": [("v", "ay", 0.28), ("v", "i", 0.16)],
    "B": [("burst", (700, True), 0.03), ("v", "ee", 0.42)],
    "C": [("hiss", 6500, 0.14), ("v", "ee", 0.38)],
    "D": [("burst", (3200, True), 0.03), ("v", "ee", 0.42)],
    "E": [("v", "ee", 0.46)],
    "F": [("v", "eh", 0.3), ("hiss", 3500, 0.16)],
    "G": [("burst", (2600, True), 0.03), ("hiss", 2600, 0.05), ("v", "ee", 0.4)],
    "H": [("v", "ay", 0.24), ("v", "i", 0.1), ("burst", (2800, False), 0.03), ("hiss", 2800, 0.12)],
    "I": [("v", "ah", 0.26), ("v", "i", 0.18)],
    "J": [("burst", (2600, True), 0.03), ("hiss", 2600, 0.06), ("v", "ay", 0.26), ("v", "i", 0.12)],
    "K": [("burst", (1800, False), 0.05), ("v", "ay", 0.26), ("v", "i", 0.12)],
    "L": [("v", "eh", 0.28), ("nasal", 900, 0.18)],
    "M": [("v", "eh", 0.26), ("nasal", 250, 0.22)],
    "N": [("v", "eh", 0.26), ("nasal", 500, 0.22)],
    "O": [("v", "oh", 0.3), ("v", "oo", 0.16)],
    "P": [("burst", (800, False), 0.05), ("v", "ee", 0.4)],
    "Q": [("burst", (1800, False), 0.05), ("v", "i", 0.06), ("v", "oo", 0.36)],
    "R": [("v", "ah", 0.24), ("v", "r", 0.22)],
    "S": [("v", "eh", 0.26), ("hiss", 6500, 0.2)],
    "T": [("burst", (4200, False), 0.04), ("v", "ee", 0.4)],
    "U": [("v", "i", 0.06), ("v", "oo", 0.4)],
    "V": [("hiss", 3000, 0.08), ("v", "ee", 0.4)],
    "W": [("burst", (3200, True), 0.02), ("v", "ah", 0.1), ("nasal", 800, 0.06), ("v", "i", 0.05), ("v", "oo", 0.3)],
    "X": [("v", "eh", 0.24), ("burst", (1800, False), 0.03), ("hiss", 6500, 0.16)],
    "Y": [("v", "oo", 0.08), ("v", "ah", 0.22), ("v", "i", 0.16)],
    "Z": [("hiss", 5200, 0.1), ("v", "ee", 0.4)],
}


def recipe(ch):
    lines = [f"# The letter {ch}, sung on its note of the alphabet song: \"{ch}\" as a child hears it said."]
    t = 0.0
    p = NOTE[ch]
    for kind, arg, d in NAMES[ch]:
        at = f"at {t:.3f}" if t > 0 else "voice"
        if kind == "v":
            f1, f2, f3 = VOWELS[arg]
            # Sung: the voice rises a hair onto its note and the formants ring through it.
            for f, q, vol in ((f1, "3q", 1.0), (f2, "5q", 0.55), (f3, "7q", 0.25)):
                lines.append(f"{at} synth {d + 0.03:.3f} sawtooth %{p - 0.3}:%{p} sawtooth %{p + 0.08} "
                             f"bandpass {f} {q} fade q {min(0.015, d / 4):.3f} {d + 0.03:.3f} 0.03 vol {vol}")
        elif kind == "burst":
            freq, voiced = arg
            lines.append(f"{at} synth {d:.3f} whitenoise bandpass {freq} 1.2q fade q 0.001 {d:.3f} {d * 0.8:.3f} vol 0.7")
            if voiced:
                lines.append(f"{at} synth {d + 0.02:.3f} sine %{p - 12} fade q 0.002 {d + 0.02:.3f} 0.01 vol 0.5")
        elif kind == "hiss":
            lines.append(f"{at} synth {d:.3f} whitenoise bandpass {arg} 1.5q fade q {min(0.02, d / 4):.3f} {d:.3f} "
                         f"{min(0.04, d / 2):.3f} vol 0.45")
        elif kind == "nasal":
            lines.append(f"{at} synth {d + 0.03:.3f} sawtooth %{p} lowpass {arg + 250} lowpass {arg + 250} "
                         f"fade q 0.02 {d + 0.03:.3f} 0.06 vol 0.8")
        t += d
    lines.append("post reverb 20 50 30")
    return "\n".join(lines) + "\n"


def main():
    if "--boxes" in sys.argv:
        for ch in LETTERS:
            print(ch, *ink_box(ch))
        return
    os.makedirs(ART, exist_ok=True)
    for i, ch in enumerate(sorted(LETTERS)):
        with open(os.path.join(ART, f"letter_{ch.lower()}.svg"), "w") as f:
            f.write(big_letter(ch, i))
        with open(os.path.join(ART, f"tile_{ch.lower()}.svg"), "w") as f:
            f.write(tile(ch, i))
        with open(os.path.join(SOUNDS, f"letter_{ch.lower()}.sox"), "w") as f:
            f.write(recipe(ch))


if __name__ == "__main__":
    main()
