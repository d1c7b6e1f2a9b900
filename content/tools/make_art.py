#!/usr/bin/env python3
"""Writes the game's pictures, content/art/{address}.svg, one for every sprite descriptor of
content/sprites/ that it knows how to draw, at the descriptor's size. The build rasterises them
at 1x and 2x (cmake/Art.cmake); make_catalogue.py gives each sprite with a picture its "art".

The house style, kept by every drawing here:
- Flat storybook shapes in the palette below, each outlined in INK (about 4% of the picture's
  short side, round joins), lit from the top left: one soft white highlight on the upper part
  of a shape, one darker band along its foot. No gradients but the glows.
- Icons sit on a 100-unit square, centred, with 6 units of air; wide pieces (banners, plates,
  the map) are drawn at their own size with the same stroke.
- Colours carry meaning across the game: coins GOLD, spins TEAL, shields BLUE, attacks RED,
  raids PURPLE, building BROWN and WOOD; a city's houses share one roof and one wall colour.
- No letters, digits or words in any picture: labels stay in the language file. Banners and
  titles are empty ribbons the pages write on; the EN and JP variants share one drawing.
Run it after adding a sprite descriptor, then make_catalogue.py.
"""
import json
import math
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parent.parent

INK = "#2B1D14"
CREAM = "#FFF4DC"
WHITE = "#FFFFFF"
GOLD = "#F4B41A"
GOLD_DARK = "#B9770E"
GOLD_LIGHT = "#FFE08A"
TEAL = "#1FAE9B"
TEAL_DARK = "#137567"
BLUE = "#3A7BD5"
BLUE_DARK = "#24508F"
RED = "#D8473A"
RED_DARK = "#8E2A22"
PURPLE = "#7E4FB5"
PURPLE_DARK = "#4F2F78"
GREEN = "#4E9F3D"
GREEN_DARK = "#2F6B25"
GRASS = "#8CC66D"
BROWN = "#8A5A2B"
WOOD = "#C48A4A"
GREY = "#8D99AE"
GREY_DARK = "#5A6273"
STONE = "#B8BCC8"
SKY = "#8FD3F4"
SEA = "#4A9FD8"
SKIN = ["#F6D3B3", "#E8B48A", "#C98B5E", "#8D5A3B"]

# Per city: roof, wall, trim.
CITY_COLOURS = [
    ("#D8473A", "#FFF4DC", "#8A5A2B"),
    ("#3A7BD5", "#F3E6C8", "#5A6273"),
    ("#4E9F3D", "#FBE9D0", "#7A4E26"),
    ("#7E4FB5", "#F6EEDC", "#4F2F78"),
    ("#E8892B", "#FFF1D6", "#8A5A2B"),
    ("#1FAE9B", "#EFE7D6", "#137567"),
    ("#B8336A", "#FCEBDD", "#6E1F40"),
    ("#2E4A7D", "#E8E1CF", "#1C2D4D"),
    ("#8C6D1F", "#F4E7C2", "#5C4712"),
    ("#5B3A29", "#E9D8C0", "#3A2418"),
]


def darker(colour, k=0.7):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % (round(r * k), round(g * k), round(b * k))


def stroke(width=4.0):
    return f'stroke="{INK}" stroke-width="{width:g}" stroke-linejoin="round" stroke-linecap="round"'


def document(width, height, body, view=None):
    view = view or f"0 0 {width} {height}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="{view}" preserveAspectRatio="xMidYMid meet">\n{body}\n</svg>\n')


def icon(width, height, body):
    """A 100-unit icon drawing fitted into the sprite's size."""
    return document(width, height, body, "0 0 100 100")


def highlight(cx, cy, rx, ry):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{WHITE}" opacity="0.35"/>'


def circle(cx, cy, r, fill, sw=4.0):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" {stroke(sw)}/>'


def rect(x, y, w, h, fill, rx=0, sw=4.0, extra=""):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" '
            f'{stroke(sw) if sw else ""} {extra}/>')


def path(d, fill, sw=4.0, extra=""):
    return f'<path d="{d}" fill="{fill}" {stroke(sw) if sw else ""} {extra}/>'


def polygon(points, fill, sw=4.0, extra=""):
    text = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return f'<polygon points="{text}" fill="{fill}" {stroke(sw) if sw else ""} {extra}/>'


def star_points(cx, cy, outer, inner, tips=5, turn=-90):
    points = []
    for i in range(tips * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / tips)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


# ---- shared motifs (100-unit box) ----

def coin(cx=50, cy=50, r=40):
    """A gold coin: a rim, a sunken face and a four-point glint; no mark that could read as a
    letter or a digit at the 12 pixels of a price tag."""
    return (circle(cx, cy, r, GOLD) +
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.68:.1f}" fill="#E39A10" stroke="{GOLD_DARK}" '
            f'stroke-width="{r * 0.06:.1f}"/>' +
            polygon(star_points(cx, cy, r * 0.46, r * 0.14, 4), GOLD_LIGHT, r * 0.05) +
            highlight(cx - r * 0.35, cy - r * 0.52, r * 0.3, r * 0.14))


def bolt(cx=50, cy=50, s=1.0, fill=GOLD_LIGHT):
    pts = [(8, -40), (-22, 6), (-2, 6), (-10, 40), (22, -8), (2, -8), (12, -40)]
    return polygon([(cx + x * s, cy + y * s) for x, y in pts], fill, 4 * s)


def shield_shape(cx=50, cy=50, s=1.0, fill=BLUE):
    d = (f"M{cx} {cy - 42 * s} L{cx + 34 * s} {cy - 30 * s} L{cx + 30 * s} {cy + 8 * s} "
         f"Q{cx + 24 * s} {cy + 32 * s} {cx} {cy + 44 * s} Q{cx - 24 * s} {cy + 32 * s} "
         f"{cx - 30 * s} {cy + 8 * s} L{cx - 34 * s} {cy - 30 * s} Z")
    band = (f"M{cx} {cy - 34 * s} L{cx} {cy + 36 * s} M{cx - 26 * s} {cy - 6 * s} "
            f"L{cx + 26 * s} {cy - 6 * s}")
    return (path(d, fill, 4 * s) +
            f'<path d="{band}" stroke="{GOLD_LIGHT}" stroke-width="{7 * s:.1f}" fill="none"/>' +
            highlight(cx - 14 * s, cy - 22 * s, 10 * s, 6 * s))


def hammer(cx=50, cy=50, s=1.0, head=GREY):
    return (f'<g transform="rotate(-35 {cx} {cy})">' +
            rect(cx - 5 * s, cy - 14 * s, 10 * s, 52 * s, WOOD, 3 * s, 4 * s) +
            rect(cx - 26 * s, cy - 36 * s, 52 * s, 24 * s, head, 5 * s, 4 * s) +
            highlight(cx - 12 * s, cy - 30 * s, 10 * s, 4 * s) + '</g>')


def shovel(cx=50, cy=50, s=1.0):
    blade = (f"M{cx - 16 * s} {cy + 6 * s} L{cx + 16 * s} {cy + 6 * s} L{cx + 14 * s} {cy + 26 * s} "
             f"Q{cx} {cy + 44 * s} {cx - 14 * s} {cy + 26 * s} Z")
    return (f'<g transform="rotate(30 {cx} {cy})">' +
            rect(cx - 4 * s, cy - 40 * s, 8 * s, 50 * s, WOOD, 3 * s, 4 * s) +
            rect(cx - 12 * s, cy - 44 * s, 24 * s, 9 * s, WOOD, 4 * s, 4 * s) +
            path(blade, STONE, 4 * s) + highlight(cx - 6 * s, cy + 14 * s, 5 * s, 3 * s) + '</g>')


def sack(cx=50, cy=55, s=1.0, fill=WOOD):
    d = (f"M{cx - 12 * s} {cy - 30 * s} L{cx + 12 * s} {cy - 30 * s} L{cx + 6 * s} {cy - 20 * s} "
         f"Q{cx + 38 * s} {cy - 4 * s} {cx + 32 * s} {cy + 22 * s} Q{cx + 26 * s} {cy + 38 * s} "
         f"{cx} {cy + 38 * s} Q{cx - 26 * s} {cy + 38 * s} {cx - 32 * s} {cy + 22 * s} "
         f"Q{cx - 38 * s} {cy - 4 * s} {cx - 6 * s} {cy - 20 * s} Z")
    return (path(d, fill, 4 * s) +
            f'<path d="M{cx - 10 * s} {cy - 20 * s} L{cx + 10 * s} {cy - 20 * s}" '
            f'stroke="{RED}" stroke-width="{6 * s:.1f}" stroke-linecap="round"/>' +
            highlight(cx - 14 * s, cy - 2 * s, 8 * s, 5 * s))


def gem(cx=50, cy=50, s=1.0, fill="#4CC9F0"):
    outline = [(cx - 30 * s, cy - 10 * s), (cx - 16 * s, cy - 28 * s), (cx + 16 * s, cy - 28 * s),
               (cx + 30 * s, cy - 10 * s), (cx, cy + 32 * s)]
    facets = (f'<path d="M{cx - 30 * s} {cy - 10 * s} L{cx + 30 * s} {cy - 10 * s} '
              f'M{cx - 10 * s} {cy - 10 * s} L{cx} {cy + 32 * s} L{cx + 10 * s} {cy - 10 * s}" '
              f'stroke="{INK}" stroke-width="{2.5 * s:.1f}" fill="none" opacity="0.6"/>')
    return (polygon(outline, fill, 4 * s) + facets +
            polygon([(cx - 14 * s, cy - 24 * s), (cx - 4 * s, cy - 24 * s),
                     (cx - 12 * s, cy - 13 * s)], WHITE, 0, 'opacity="0.55"'))


def chest(cx=50, cy=55, s=1.0, body=WOOD, band=GOLD):
    return (rect(cx - 36 * s, cy - 8 * s, 72 * s, 40 * s, body, 4 * s, 4 * s) +
            path(f"M{cx - 36 * s} {cy - 8 * s} Q{cx - 36 * s} {cy - 36 * s} {cx} {cy - 36 * s} "
                 f"Q{cx + 36 * s} {cy - 36 * s} {cx + 36 * s} {cy - 8 * s} Z", darker(body, 0.9),
                 4 * s) +
            rect(cx - 36 * s, cy - 10 * s, 72 * s, 8 * s, band, 2 * s, 3 * s) +
            rect(cx - 7 * s, cy - 14 * s, 14 * s, 18 * s, band, 3 * s, 3 * s) +
            f'<circle cx="{cx}" cy="{cy - 5 * s}" r="{2.5 * s:.1f}" fill="{INK}"/>' +
            highlight(cx - 18 * s, cy - 26 * s, 12 * s, 4 * s))


def gift(cx=50, cy=55, s=1.0, box=RED, ribbon=GOLD):
    return (rect(cx - 32 * s, cy - 10 * s, 64 * s, 42 * s, box, 4 * s, 4 * s) +
            rect(cx - 36 * s, cy - 22 * s, 72 * s, 14 * s, darker(box, 0.85), 3 * s, 4 * s) +
            rect(cx - 7 * s, cy - 22 * s, 14 * s, 54 * s, ribbon, 0, 3 * s) +
            path(f"M{cx} {cy - 22 * s} Q{cx - 26 * s} {cy - 46 * s} {cx - 18 * s} {cy - 26 * s} Z "
                 f"M{cx} {cy - 22 * s} Q{cx + 26 * s} {cy - 46 * s} {cx + 18 * s} {cy - 26 * s} Z",
                 ribbon, 3 * s) +
            highlight(cx - 18 * s, cy - 2 * s, 8 * s, 5 * s))


def star(cx=50, cy=50, r=40, fill=GOLD, sw=4.0):
    return (polygon(star_points(cx, cy, r, r * 0.48), fill, sw) +
            highlight(cx - r * 0.22, cy - r * 0.3, r * 0.18, r * 0.1))


def padlock(cx=50, cy=50, s=1.0, body=GOLD):
    return (f'<path d="M{cx - 16 * s} {cy} L{cx - 16 * s} {cy - 16 * s} Q{cx - 16 * s} {cy - 34 * s} '
            f'{cx} {cy - 34 * s} Q{cx + 16 * s} {cy - 34 * s} {cx + 16 * s} {cy - 16 * s} '
            f'L{cx + 16 * s} {cy}" fill="none" stroke="{INK}" stroke-width="{9 * s:.1f}"/>' +
            f'<path d="M{cx - 16 * s} {cy} L{cx - 16 * s} {cy - 16 * s} Q{cx - 16 * s} {cy - 34 * s} '
            f'{cx} {cy - 34 * s} Q{cx + 16 * s} {cy - 34 * s} {cx + 16 * s} {cy - 16 * s} '
            f'L{cx + 16 * s} {cy}" fill="none" stroke="{STONE}" stroke-width="{4 * s:.1f}"/>' +
            rect(cx - 26 * s, cy - 4 * s, 52 * s, 38 * s, body, 6 * s, 4 * s) +
            f'<circle cx="{cx}" cy="{cy + 12 * s}" r="{5 * s:.1f}" fill="{INK}"/>' +
            rect(cx - 2 * s, cy + 12 * s, 4 * s, 12 * s, INK, 1, 0))


def cloud(cx=50, cy=55, s=1.0, fill="#E6E6E6", opacity=1.0):
    d = (f"M{cx - 34 * s} {cy + 16 * s} Q{cx - 46 * s} {cy} {cx - 28 * s} {cy - 8 * s} "
         f"Q{cx - 24 * s} {cy - 30 * s} {cx - 2 * s} {cy - 22 * s} Q{cx + 14 * s} {cy - 38 * s} "
         f"{cx + 28 * s} {cy - 14 * s} Q{cx + 48 * s} {cy - 4 * s} {cx + 34 * s} {cy + 16 * s} Z")
    return (f'<g opacity="{opacity}">' + path(d, fill, 4 * s) +
            highlight(cx - 14 * s, cy - 12 * s, 12 * s, 5 * s) + '</g>')


def burst(cx=50, cy=50, r=46, fill="#FFB03A", core=GOLD_LIGHT):
    return (polygon(star_points(cx, cy, r, r * 0.62, 10, -90), RED, 4) +
            polygon(star_points(cx, cy, r * 0.72, r * 0.45, 10, -72), fill, 3) +
            circle(cx, cy, r * 0.28, core, 3))


def badge(fill, motif):
    return (circle(50, 50, 44, fill) +
            f'<circle cx="50" cy="50" r="36" fill="none" stroke="{WHITE}" stroke-width="3" '
            f'opacity="0.5"/>' + motif + highlight(34, 24, 14, 6))


def tile(fill, motif, rx=18):
    return (f'<clipPath id="tile"><rect x="6" y="6" width="88" height="88" rx="{rx}"/></clipPath>' +
            rect(6, 6, 88, 88, fill, rx) +
            f'<rect x="6" y="78" width="88" height="16" fill="{darker(fill, 0.8)}" opacity="0.45" '
            f'clip-path="url(#tile)"/>' + rect(6, 6, 88, 88, "none", rx) +
            motif + highlight(32, 18, 18, 5))


def ribbon(width, height, fill, trim=GOLD_LIGHT):
    """An empty banner across the sprite: tails behind, a band in front; no text."""
    w, h = width, height
    sw = max(2.5, min(w, h) * 0.05)
    tail = h * 0.22
    body = (polygon([(0 + sw, h * 0.3), (w * 0.14, h * 0.3), (w * 0.14, h - sw),
                     (0 + sw, h - sw), (w * 0.05, h * 0.65)], darker(fill, 0.7), sw) +
            polygon([(w - sw, h * 0.3), (w * 0.86, h * 0.3), (w * 0.86, h - sw),
                     (w - sw, h - sw), (w * 0.95, h * 0.65)], darker(fill, 0.7), sw) +
            rect(w * 0.08, sw, w * 0.84, h - tail - sw, fill, h * 0.12, sw) +
            f'<rect x="{w * 0.11:.1f}" y="{sw + h * 0.08:.1f}" width="{w * 0.78:.1f}" '
            f'height="{h - tail - sw - h * 0.16:.1f}" rx="{h * 0.08:.1f}" fill="none" '
            f'stroke="{trim}" stroke-width="{sw * 0.6:.1f}" stroke-dasharray="{sw * 2:.1f} '
            f'{sw * 1.5:.1f}"/>' +
            f'<ellipse cx="{w * 0.3:.1f}" cy="{sw + h * 0.12:.1f}" rx="{w * 0.16:.1f}" '
            f'ry="{h * 0.05:.1f}" fill="{WHITE}" opacity="0.3"/>')
    return document(width, height, body)


def plate(width, height, fill, trim=GOLD_DARK):
    sw = max(2.0, min(width, height) * 0.06)
    return document(width, height,
                    rect(sw, sw, width - 2 * sw, height - 2 * sw, fill, height * 0.3, sw) +
                    f'<rect x="{sw * 2.5:.1f}" y="{sw * 2.5:.1f}" width="{width - 5 * sw:.1f}" '
                    f'height="{height - 5 * sw:.1f}" rx="{height * 0.22:.1f}" fill="none" '
                    f'stroke="{trim}" stroke-width="{sw * 0.5:.1f}" opacity="0.8"/>' +
                    f'<ellipse cx="{width * 0.3:.1f}" cy="{height * 0.3:.1f}" rx="{width * 0.18:.1f}" '
                    f'ry="{height * 0.1:.1f}" fill="{WHITE}" opacity="0.3"/>')


# ---- houses ----

def house_body(kind, roof, wall, trim):
    """One building type in a 100x100 box standing on y=94."""
    if kind == 1:  # cottage
        return (rect(20, 50, 60, 44, wall, 2) +
                polygon([(12, 54), (50, 18), (88, 54)], roof) +
                rect(42, 68, 16, 26, trim, 3) + rect(26, 60, 12, 12, SKY, 2, 3) +
                rect(62, 60, 12, 12, SKY, 2, 3) + highlight(34, 40, 10, 4))
    if kind == 2:  # two storeys
        return (rect(22, 36, 56, 58, wall, 2) +
                polygon([(14, 40), (50, 8), (86, 40)], roof) +
                rect(64, 14, 10, 18, trim, 1) +
                rect(43, 72, 14, 22, trim, 3) +
                "".join(rect(x, y, 11, 11, SKY, 2, 3) for x in (30, 59) for y in (46, 66)) +
                highlight(36, 28, 10, 4))
    if kind == 3:  # tower
        return (rect(34, 28, 32, 66, wall, 2) +
                polygon([(28, 32), (50, 4), (72, 32)], roof) +
                rect(16, 62, 20, 32, wall, 2) + rect(64, 62, 20, 32, wall, 2) +
                polygon([(13, 64), (26, 50), (39, 64)], roof, 3.5) +
                polygon([(61, 64), (74, 50), (87, 64)], roof, 3.5) +
                rect(44, 74, 12, 20, trim, 6) + rect(44, 40, 12, 14, SKY, 6, 3) +
                highlight(42, 22, 6, 3))
    if kind == 4:  # market hall with an awning
        stripes = "".join(
            polygon([(14 + i * 12, 46), (26 + i * 12, 46), (26 + i * 12, 58), (20 + i * 12, 62),
                     (14 + i * 12, 58)], roof if i % 2 == 0 else CREAM, 3) for i in range(6))
        return (rect(16, 30, 68, 64, wall, 2) +
                polygon([(10, 34), (50, 12), (90, 34)], darker(roof, 0.85)) + stripes +
                rect(24, 68, 20, 26, trim, 2) + rect(54, 68, 22, 16, SKY, 2, 3) +
                highlight(36, 26, 12, 4))
    # kind 5: grand hall with a dome
    return (rect(10, 46, 80, 48, wall, 2) +
            path("M30 46 Q30 14 50 14 Q70 14 70 46 Z", roof) +
            rect(47, 4, 6, 12, trim, 1, 3) +
            rect(6, 40, 88, 8, trim, 2) +
            "".join(rect(x, 54, 8, 40, CREAM, 1, 3) for x in (18, 34, 58, 74)) +
            rect(44, 66, 12, 28, trim, 6) + highlight(42, 24, 8, 4))


def damage(kind):
    cracks = (f'<path d="M30 60 L38 70 L34 78 M66 52 L60 62 L68 70" stroke="{INK}" '
              f'stroke-width="3" fill="none"/>')
    holes = (polygon([(40, 20), (56, 28), (48, 38), (58, 46), (40, 46)], INK, 0,
                     'opacity="0.8"') if kind != 5 else
             polygon([(40, 20), (56, 24), (52, 36), (42, 34)], INK, 0, 'opacity="0.8"'))
    rubble = "".join(polygon([(x, 96), (x + 6, 86), (x + 13, 96)], STONE, 3)
                     for x in (8, 24, 66, 80))
    smoke = cloud(70, 16, 0.35, "#6E6E6E", 0.85)
    return holes + cracks + rubble + smoke


def house(city, kind, damaged, width, height):
    roof, wall, trim = CITY_COLOURS[(city - 1) % len(CITY_COLOURS)]
    if damaged:
        roof, wall = darker(roof, 0.7), darker(wall, 0.75)
    body = house_body(kind, roof, wall, trim)
    if damaged:
        body = f'<g>{body}{damage(kind)}</g>'
    return icon(width, height, body)


def scaffold(stage, width, height):
    poles = "".join(rect(x, 100 - height_units, 5, height_units, WOOD, 1, 2.5)
                    for x, height_units in ((8, 40 + 25 * stage), (47, 40 + 25 * stage),
                                            (87, 40 + 25 * stage)))
    decks = "".join(rect(4, 100 - y, 92, 5, WOOD, 1, 2.5) for y in range(22, 40 + 25 * stage, 24))
    braces = "".join(
        f'<path d="M10 {100 - y} L90 {100 - y - 22}" stroke="{BROWN}" stroke-width="3"/>'
        for y in range(4, 40 + 25 * stage - 20, 24))
    return document(width, height, poles + braces + decks,
                    f"0 {100 - (44 + 25 * stage)} 100 {44 + 25 * stage}")


# ---- people ----

HAIR = ["#2B1D14", "#6B3E1E", "#C98A2B", "#B23A2A", "#404A5A", "#E8D5A0"]


def portrait(index, width, height):
    backs = [RED, GOLD, BLUE, TEAL, GREEN, PURPLE, "#E8892B", "#B8336A", SKY, GREY, "#2E4A7D",
             "#8C6D1F"]
    back = backs[index % len(backs)]
    skin = SKIN[index % len(SKIN)]
    hair = HAIR[(index * 5) % len(HAIR)]
    style = index % 4
    body = (circle(50, 50, 46, back) +
            f'<clipPath id="c"><circle cx="50" cy="50" r="44"/></clipPath><g clip-path="url(#c)">' +
            path("M16 100 Q18 72 50 70 Q82 72 84 100 Z", darker(back, 0.6)) +
            rect(43, 56, 14, 18, skin, 4, 3) +
            f'<ellipse cx="50" cy="46" rx="22" ry="25" fill="{skin}" {stroke()}/>')
    if style == 0:
        body += path("M27 44 Q26 18 50 18 Q74 18 73 44 Q64 30 50 32 Q36 30 27 44 Z", hair, 3)
    elif style == 1:
        body += path("M26 60 Q20 20 50 18 Q80 20 74 60 L70 40 Q50 26 30 40 Z", hair, 3)
    elif style == 2:
        body += (path("M28 40 Q30 20 50 20 Q70 20 72 40 Q50 30 28 40 Z", hair, 3) +
                 circle(50, 16, 8, hair, 3))
    else:
        body += path("M26 38 L32 20 L42 28 L50 16 L58 28 L68 20 L74 38 Q50 28 26 38 Z", hair, 3)
    body += (f'<circle cx="41" cy="48" r="3" fill="{INK}"/><circle cx="59" cy="48" r="3" '
             f'fill="{INK}"/>' +
             f'<path d="M42 58 Q50 65 58 58" stroke="{INK}" stroke-width="3" fill="none" '
             f'stroke-linecap="round"/>' +
             f'<circle cx="36" cy="56" r="4" fill="{RED}" opacity="0.3"/>'
             f'<circle cx="64" cy="56" r="4" fill="{RED}" opacity="0.3"/></g>' +
             f'<circle cx="50" cy="50" r="46" fill="none" {stroke(5)}/>' +
             highlight(32, 20, 12, 5))
    return icon(width, height, body)


def guide(pose, width, height):
    """The tutorial's guide, a boy in a builder's cap, drawn on a 150x190 box."""
    skin, shirt, cap = SKIN[1], {"greet": BLUE, "encourage": GREEN, "celebrate": GOLD}[pose], RED
    legs = (rect(52, 150, 18, 36, "#2E4A7D", 5, 3.5) + rect(80, 150, 18, 36, "#2E4A7D", 5, 3.5) +
            rect(46, 178, 26, 10, INK, 4, 0) + rect(78, 178, 26, 10, INK, 4, 0))
    body = path("M44 156 Q40 104 75 100 Q110 104 106 156 Z", shirt, 4)
    arm = {  # (left arm, right arm) as paths from the shoulders
        "greet": ("M48 116 Q30 134 36 152", "M102 114 Q124 96 122 70"),
        "encourage": ("M48 116 Q30 134 36 152", "M102 116 Q126 118 132 104"),
        "celebrate": ("M48 114 Q26 92 26 66", "M102 114 Q124 92 124 66"),
    }[pose]
    arms = "".join(f'<path d="{d}" stroke="{INK}" stroke-width="17" fill="none" '
                   f'stroke-linecap="round"/><path d="{d}" stroke="{shirt}" stroke-width="10" '
                   f'fill="none" stroke-linecap="round"/>' for d in arm)
    hands = {"greet": [(36, 152), (122, 66)], "encourage": [(36, 152), (134, 102)],
             "celebrate": [(26, 62), (124, 62)]}[pose]
    hand_dots = "".join(circle(x, y, 9, skin, 3.5) for x, y in hands)
    thumb = (rect(128, 84, 8, 16, skin, 4, 3) if pose == "encourage" else "")
    head = (f'<ellipse cx="75" cy="62" rx="32" ry="34" fill="{skin}" {stroke()}/>' +
            path("M41 52 Q42 20 75 20 Q108 20 109 52 Z", cap, 4) +
            path("M100 50 L126 54 Q122 60 100 58 Z", darker(cap, 0.8), 3.5) +
            circle(75, 24, 5, GOLD_LIGHT, 2.5))
    mouth = {"greet": "M64 78 Q75 88 86 78", "encourage": "M66 80 Q75 84 84 78",
             "celebrate": "M62 76 Q75 96 88 76 Z"}[pose]
    face = (f'<circle cx="63" cy="64" r="4" fill="{INK}"/><circle cx="87" cy="64" r="4" '
            f'fill="{INK}"/>' +
            (path(mouth, RED_DARK, 3) if pose == "celebrate" else
             f'<path d="{mouth}" stroke="{INK}" stroke-width="3.5" fill="none" '
             f'stroke-linecap="round"/>') +
            f'<circle cx="55" cy="76" r="5" fill="{RED}" opacity="0.3"/>'
            f'<circle cx="95" cy="76" r="5" fill="{RED}" opacity="0.3"/>')
    extra = ("".join(star(x, y, r, GOLD_LIGHT, 2.5) for x, y, r in ((14, 30, 9), (136, 30, 9),
                                                                    (75, 4, 0)) if r)
             if pose == "celebrate" else "")
    return document(width, height, legs + arms + body + hand_dots + thumb + head + face + extra +
                    highlight(60, 112, 10, 4), "0 0 150 190")


def gear(cx=50, cy=50, r=34, fill=STONE):
    teeth = []
    for i in range(16):
        a = math.radians(i * 22.5)
        rr = r + 9 if i % 2 == 0 else r - 2
        teeth.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return (polygon(teeth, fill, 4.5) + circle(cx, cy, r * 0.42, GREY_DARK, 4) +
            highlight(cx - r * 0.4, cy - r * 0.5, r * 0.3, r * 0.12))


def folded_map():
    panels = [(8, 20, 30, 68, GRASS), (38, 12, 26, 68, "#A7D68A"), (64, 20, 28, 68, GRASS)]
    body = "".join(polygon([(x, y), (x + w, y + (8 if i % 2 == 0 else -8) * -1 + 0),
                            (x + w, y + h + (8 if i % 2 == 0 else -8) * -1), (x, y + h)], c, 4)
                   for i, (x, y, w, h, c) in enumerate(panels))
    return (body + f'<path d="M18 66 Q34 40 50 50 T80 34" stroke="{RED}" stroke-width="5" '
            f'fill="none" stroke-dasharray="7 6" stroke-linecap="round"/>' +
            f'<path d="M72 26 l10 10 M82 26 l-10 10" stroke="{RED_DARK}" stroke-width="5" '
            f'stroke-linecap="round"/>')


def friends():
    return (circle(34, 38, 15, SKIN[0]) + path("M10 88 Q12 58 34 56 Q56 58 58 88 Z", BLUE) +
            circle(68, 34, 15, SKIN[2]) + path("M44 88 Q46 54 68 52 Q90 54 92 88 Z", TEAL) +
            highlight(30, 30, 5, 3) + highlight(64, 26, 5, 3))


def slot_machine():
    return (rect(12, 18, 68, 74, RED, 10) + rect(20, 30, 52, 30, CREAM, 4, 3.5) +
            f'<path d="M37 30 L37 60 M55 30 L55 60" stroke="{INK}" stroke-width="3"/>' +
            circle(28, 45, 5, GOLD, 2.5) + circle(46, 45, 5, GOLD, 2.5) + circle(64, 45, 5, GOLD, 2.5) +
            rect(22, 70, 48, 10, RED_DARK, 3, 3) +
            f'<path d="M80 60 L90 60 L90 28" stroke="{INK}" stroke-width="5" fill="none" '
            f'stroke-linecap="round"/>' + circle(90, 22, 7, GOLD, 3) + highlight(30, 24, 12, 3))


def shop_stall():
    stripes = "".join(polygon([(10 + i * 16, 30), (26 + i * 16, 30), (26 + i * 16, 44),
                               (18 + i * 16, 50), (10 + i * 16, 44)], RED if i % 2 == 0 else CREAM,
                              3) for i in range(5))
    return (rect(16, 44, 68, 46, WOOD, 3) + polygon([(8, 32), (20, 10), (80, 10), (92, 32)],
                                                     darker(RED, 0.85)) + stripes +
            rect(30, 58, 40, 32, CREAM, 3, 3.5) + coin(50, 72, 11))


def button(width, height):
    """Every button's face, white so that the button's own colour tints it; sliced 14 a side:
    an ink rim, a darker lip along the foot and a gloss along the top."""
    return document(width, height,
                    rect(1.5, 1.5, width - 3, height - 3, "#F2F2F2", 11, 2.5) +
                    f'<path d="M4 {height - 14} L4 {height - 13} Q4 {height - 3} 14 {height - 3} '
                    f'L{width - 14} {height - 3} Q{width - 4} {height - 3} {width - 4} '
                    f'{height - 13} L{width - 4} {height - 14} Q{width - 4} {height - 8} '
                    f'{width - 14} {height - 8} L14 {height - 8} Q4 {height - 8} 4 {height - 14} Z" '
                    f'fill="#B8B8B8"/>' +
                    f'<rect x="8" y="4.5" width="{width - 16}" height="5" rx="2.5" fill="{WHITE}"/>')


def tab_pill(on, width, height):
    """A toggle tab the page writes its name on: bright and rimmed when chosen."""
    fill = BLUE if on else "#3B5E35"
    rim = WHITE if on else INK
    return document(width, height,
                    rect(2, 2, width - 4, height - 4, fill, 10, 0) +
                    f'<rect x="2" y="2" width="{width - 4}" height="{height - 4}" rx="10" '
                    f'fill="none" stroke="{rim}" stroke-width="{3 if on else 2.5}"/>' +
                    f'<rect x="10" y="{height - 9}" width="{width - 20}" height="4" rx="2" '
                    f'fill="{INK}" opacity="0.25"/>' +
                    f'<rect x="10" y="5" width="{width - 20}" height="4" rx="2" fill="{WHITE}" '
                    f'opacity="{0.35 if on else 0.12}"/>')


def spinner(width, height):
    dots = "".join(
        f'<circle cx="{50 + 36 * math.cos(math.radians(a)):.1f}" '
        f'cy="{50 + 36 * math.sin(math.radians(a)):.1f}" r="{5 + i * 0.9:.1f}" fill="{WHITE}" '
        f'stroke="{INK}" stroke-width="2" opacity="{0.3 + i * 0.09:.2f}"/>'
        for i, a in enumerate(range(0, 360, 45)))
    return icon(width, height, dots)


def calendar():
    return (rect(12, 18, 76, 72, CREAM, 8) + rect(12, 18, 76, 20, RED, 8) +
            rect(12, 30, 76, 8, RED, 0, 0) +
            f'<path d="M12 38 L88 38" {stroke(4)}/>' +
            "".join(rect(x, 10, 8, 16, GREY_DARK, 4, 3) for x in (30, 62)) +
            "".join(rect(20 + (i % 4) * 16, 46 + (i // 4) * 14, 10, 9, STONE if i != 6 else GOLD,
                         2, 0) for i in range(12)) +
            polygon(star_points(71, 69, 9, 4), GOLD, 2))


def envelope():
    return (rect(8, 24, 84, 56, CREAM, 6) +
            path("M8 28 L50 58 L92 28", "none", 4) +
            path("M8 78 L38 52 M92 78 L62 52", "none", 3) +
            highlight(26, 32, 10, 3))


def finger(width, height):
    return document(width, height,
                    path("M14 54 L14 26 Q8 22 6 16 Q6 10 12 12 L17 18 L17 6 Q17 1 21 1 "
                         "Q25 1 25 6 L25 18 Q28 15 31 17 L31 20 Q34 18 36 21 L36 38 Q36 48 30 54 Z",
                         SKIN[0], 2.5) + rect(12, 48, 22, 7, BLUE, 2, 2.5),
                    "0 0 40 56")


# ---- the prize wheel and the scratch cards ----

TIER_COLOURS = {1: (BLUE, BLUE_DARK), 2: (GOLD, GOLD_DARK), 3: (RED, RED_DARK),
                4: ("#4CC9F0", "#1D6F8A")}


def roulette_outer(tier, width, height):
    fill, dark = TIER_COLOURS[tier]
    studs = "".join(
        f'<circle cx="{50 + 43 * math.cos(math.radians(a)):.1f}" '
        f'cy="{50 + 43 * math.sin(math.radians(a)):.1f}" r="2.6" fill="{GOLD_LIGHT}" '
        f'stroke="{INK}" stroke-width="1.2"/>' for a in range(0, 360, 30))
    return icon(width, height,
                circle(50, 50, 47, fill, 3) + circle(50, 50, 38, dark, 3) + studs +
                highlight(30, 14, 14, 4))


def roulette_inner(tier, width, height):
    fill, dark = TIER_COLOURS[tier]
    wedges = ""
    for i in range(8):
        a0, a1 = math.radians(i * 45 - 90), math.radians(i * 45 - 45)
        wedges += (f'<path d="M50 50 L{50 + 46 * math.cos(a0):.1f} {50 + 46 * math.sin(a0):.1f} '
                   f'A46 46 0 0 1 {50 + 46 * math.cos(a1):.1f} {50 + 46 * math.sin(a1):.1f} Z" '
                   f'fill="{CREAM if i % 2 == 0 else darker(fill, 1.0)}" stroke="{INK}" '
                   f'stroke-width="1.5"/>')
    return icon(width, height, wedges + f'<circle cx="50" cy="50" r="46" fill="none" {stroke(3)}/>'
                + circle(50, 50, 10, dark, 3) + circle(50, 50, 4, GOLD_LIGHT, 1.5))


def roulette_line(tier, width, height):
    fill, dark = TIER_COLOURS[tier]
    return document(width, height, f'<rect x="0.5" y="0" width="{width - 1}" height="{height}" '
                    f'rx="1" fill="{dark}"/><rect x="{width / 2 - 0.5:.1f}" y="2" width="1" '
                    f'height="{height - 4}" fill="{fill}" opacity="0.8"/>')


def roulette_needle(tier, width, height):
    fill = GOLD_LIGHT if tier % 2 == 1 else WHITE
    return document(width, height,
                    path(f"M{width / 2} {height - 2} L2 {height * 0.3:.1f} Q{width / 2} 0 "
                         f"{width - 2} {height * 0.3:.1f} Z", fill, 2.5) +
                    circle(width / 2, height * 0.28, width * 0.16, RED, 2), )


def scratch_symbol(kind, width, height):
    if kind == "bell":
        body = (path("M50 14 Q76 14 76 48 L82 70 L18 70 L24 48 Q24 14 50 14 Z", GOLD) +
                circle(50, 78, 8, GOLD_DARK) + rect(46, 6, 8, 10, GOLD_DARK, 3, 3) +
                highlight(38, 30, 6, 10))
    elif kind == "cherry":
        body = (f'<path d="M34 66 Q40 30 62 14 M66 62 Q62 36 62 14" stroke="{GREEN_DARK}" '
                f'stroke-width="5" fill="none" stroke-linecap="round"/>' +
                path("M62 14 Q78 8 84 20 Q72 26 62 14 Z", GREEN, 3) +
                circle(32, 70, 18, RED) + circle(68, 66, 18, RED) +
                highlight(26, 62, 5, 3) + highlight(62, 58, 5, 3))
    elif kind == "clover":
        body = (f'<path d="M50 52 Q56 76 66 90" stroke="{GREEN_DARK}" stroke-width="6" '
                f'fill="none" stroke-linecap="round"/>' +
                "".join(circle(50 + dx, 50 + dy, 17, GREEN) for dx, dy in
                        ((-14, -14), (14, -14), (-14, 14), (14, 14))) +
                circle(50, 50, 6, GREEN_DARK, 2) + highlight(32, 30, 6, 3))
    elif kind == "crown":
        body = (polygon([(14, 74), (10, 30), (32, 50), (50, 20), (68, 50), (90, 30), (86, 74)], GOLD)
                + rect(14, 72, 72, 14, GOLD_DARK, 3) +
                circle(50, 79, 5, RED, 2) + circle(28, 79, 4, "#4CC9F0", 2) +
                circle(72, 79, 4, GREEN, 2) + highlight(34, 50, 8, 4))
    elif kind == "diamond":
        body = gem(50, 52, 1.35)
    else:
        body = star(50, 52, 42, "#F4A259")
    return icon(width, height, body)


def scratch_card(tier, width, height):
    fill = {"free": "#5FA8D3", "silver": "#C0C5CE", "gold": GOLD}[tier]
    sw = 3
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="2.5" fill="{WHITE}" opacity="0.35"/>'
                   for x in range(14, width - 8, 16) for y in range(12, height - 6, 16))
    return document(width, height, rect(sw, sw, width - 2 * sw, height - 2 * sw, fill, 10, sw) +
                    dots + f'<rect x="{sw * 3}" y="{sw * 3}" width="{width - 6 * sw}" '
                    f'height="{height - 6 * sw}" rx="7" fill="none" stroke="{WHITE}" '
                    f'stroke-width="2" opacity="0.6"/>')


def scratch_cover(tier, width, height):
    tint = {"free": "#9FC6E0", "silver": STONE, "gold": "#E6C66A", None: STONE}[tier]
    lines = "".join(f'<path d="M{x} 0 L{x - height} {height}" stroke="{WHITE}" stroke-width="3" '
                    f'opacity="0.35"/>' for x in range(0, width + height, 12))
    return document(width, height, f'<rect x="0" y="0" width="{width}" height="{height}" '
                    f'fill="{tint}"/>' + lines +
                    f'<rect x="1" y="1" width="{width - 2}" height="{height - 2}" fill="none" '
                    f'stroke="{GREY_DARK}" stroke-width="2"/>')


def scratch_frame(tier, width, height):
    fill = {"free": BLUE, "silver": GREY, "gold": GOLD}[tier]
    return document(width, height,
                    f'<rect x="3" y="3" width="{width - 6}" height="{height - 6}" rx="12" '
                    f'fill="none" stroke="{INK}" stroke-width="6"/>' +
                    f'<rect x="3" y="3" width="{width - 6}" height="{height - 6}" rx="12" '
                    f'fill="none" stroke="{fill}" stroke-width="3"/>' +
                    "".join(circle(x, y, 4, GOLD_LIGHT, 1.5) for x in (9, width - 9)
                            for y in (9, height - 9)))


def wheel_art(variant, width, height):
    colours = [(PURPLE, GOLD), (BLUE, RED), (RED, TEAL)][variant - 1]
    wedges = ""
    for i in range(8):
        a0, a1 = math.radians(i * 45), math.radians(i * 45 + 45)
        wedges += (f'<path d="M50 54 L{50 + 34 * math.cos(a0):.1f} {54 + 34 * math.sin(a0):.1f} '
                   f'A34 34 0 0 1 {50 + 34 * math.cos(a1):.1f} {54 + 34 * math.sin(a1):.1f} Z" '
                   f'fill="{colours[i % 2]}" stroke="{INK}" stroke-width="1.5"/>')
    return icon(width, height,
                rect(4, 4, 92, 92, darker(colours[0], 0.55), 16) +
                "".join(star(x, y, 5, GOLD_LIGHT, 1.5) for x, y in ((16, 16), (84, 20), (14, 84),
                                                                     (86, 82))) +
                circle(50, 54, 38, GOLD_DARK) + wedges +
                f'<circle cx="50" cy="54" r="34" fill="none" {stroke(3)}/>' +
                circle(50, 54, 6, GOLD_LIGHT, 2) +
                polygon([(44, 10), (56, 10), (50, 24)], RED, 3))


def scratch_art(variant, width, height):
    fill = [TEAL, PURPLE][variant - 1]
    return icon(width, height,
                rect(4, 4, 92, 92, darker(fill, 0.55), 16) +
                f'<g transform="rotate(-8 50 50)">' + rect(18, 22, 64, 56, CREAM, 6) +
                rect(26, 30, 48, 40, STONE, 4, 3) +
                "".join(f'<path d="M{x} 30 L{x - 14} 70" stroke="{WHITE}" stroke-width="3" '
                        f'opacity="0.5"/>' for x in range(36, 90, 10)) +
                path("M50 30 L74 30 L74 58 Q60 44 50 30 Z", GOLD_LIGHT, 2) + '</g>' +
                path("M70 72 L84 58 L90 64 L76 78 Z", GOLD, 3) +
                star(22, 20, 8, GOLD_LIGHT, 2))


# ---- the whole catalogue ----

def drawing(name, width, height):
    """The SVG of one sprite, or None when this script has no drawing for it."""
    parts = name.split("_")
    if name.startswith("house_"):
        return house(int(parts[1]), int(parts[2]), name.endswith("_damaged"), width, height)
    if name.startswith("scaffold_"):
        return scaffold(int(parts[1]), width, height)
    if name.startswith("pop_portrait_"):
        return portrait(int(parts[2]) - 1, width, height)
    if name.startswith("roulette_"):
        tier = int(parts[2])
        return {"outer": roulette_outer, "inner": roulette_inner, "line": roulette_line,
                "needle": roulette_needle}[parts[1]](tier, width, height)
    if name.startswith("scratch_bg_"):
        return scratch_card(parts[2], width, height)
    if name.startswith("scratch_cover"):
        return scratch_cover(parts[2] if len(parts) > 2 else None, width, height)
    if name.startswith("scratch_frame_"):
        return scratch_frame(parts[2], width, height)
    if name.startswith("scratch_"):
        return scratch_symbol(parts[1], width, height)
    if name.startswith("event_wheel_") and parts[2].isdigit():
        return wheel_art(int(parts[2]), width, height)
    if name.startswith("event_scratch_") and parts[2].isdigit():
        return scratch_art(int(parts[2]), width, height)
    if name.startswith(("event_banner_", "event_title_", "map_title_", "shop_banner_")):
        fill = {"wheel": PURPLE, "scratch": TEAL, "map": GREEN, "starter": RED}[
            "map" if parts[0] == "map" else parts[2]]
        return ribbon(width, height, fill)
    if name.startswith("ach_title_"):
        return plate(width, height, CREAM)
    if name.startswith("shop_coin_"):
        return icon(width, height, shop_coins(int(parts[2])))
    if name.startswith("shop_spin_"):
        return icon(width, height, shop_spins(int(parts[2])))
    simple = SIMPLE.get(name)
    if simple is None:
        return None
    return simple(width, height)


def shop_coins(size):
    # One coin for the smallest pack, a heap for the largest.
    layout = [(50, 50, 30)], [(40, 56, 26), (62, 46, 26)], [(30, 60, 22), (70, 60, 22),
                                                            (50, 42, 24)]
    if size <= 3:
        coins = layout[size - 1]
    else:
        rows = size - 2  # 2..4 rows of three, each row a little smaller
        r = 18 - 2 * (rows - 2)
        coins = [(26 + (i % 3) * 24, 72 - (i // 3) * (46 / rows), r) for i in range(3 * rows)]
        coins = sorted(coins, key=lambda c: -c[1])
    back = tile(CREAM, "", 20)
    return back + "".join(coin(x, y, r) for x, y, r in coins) + (
        sack(50, 56, 0.55, WOOD) if size == 6 else "")


def shop_spins(size):
    count = min(size, 5)
    bolts = "".join(
        circle(50 + (i - (count - 1) / 2) * 12, 52 - abs(i - (count - 1) / 2) * 4, 20, TEAL, 3.5) +
        bolt(50 + (i - (count - 1) / 2) * 12, 52 - abs(i - (count - 1) / 2) * 4, 0.42)
        for i in range(count))
    extra = star(80, 22, 12, GOLD_LIGHT, 2.5) if size == 6 else ""
    return tile(CREAM, "", 20) + bolts + extra


def hand(width, height):
    body = (path("M30 96 L30 58 Q22 52 20 42 Q18 34 26 36 L34 48 L34 18 Q34 10 41 10 "
                 "Q48 10 48 18 L48 40 L50 34 Q52 28 58 30 Q62 32 62 38 L64 36 Q68 32 72 36 "
                 "Q76 40 76 46 L76 62 Q76 80 66 96 Z", SKIN[0]) +
            f'<path d="M48 40 L48 52 M62 38 L62 52" stroke="{INK}" stroke-width="2.5" '
            f'fill="none"/>' + rect(28, 86, 42, 12, BLUE, 3))
    return icon(width, height, body)


def world_map(width, height):
    islands = (path("M40 70 Q60 30 140 40 Q210 20 260 60 Q300 100 250 140 Q230 190 160 180 "
                    "Q90 200 60 150 Q20 110 40 70 Z", GRASS, 3) +
               path("M300 170 Q340 120 420 130 Q500 130 510 200 Q520 270 440 290 Q360 300 "
                    "320 260 Q280 220 300 170 Z", GRASS, 3) +
               path("M330 30 Q380 10 440 30 Q470 50 440 80 Q400 100 360 90 Q320 70 330 30 Z",
                    "#A7D68A", 3) +
               path("M60 220 Q100 200 150 230 Q170 270 120 290 Q70 300 50 270 Q40 240 60 220 Z",
                    "#A7D68A", 3))
    trees = "".join(
        f'<path d="M{x} {y} l-8 14 h16 Z" fill="{GREEN_DARK}" stroke="{INK}" stroke-width="2"/>'
        for x, y in ((90, 80), (110, 150), (200, 60), (230, 120), (380, 170), (470, 230),
                     (350, 240), (400, 45), (95, 250)))
    hills = "".join(path(f"M{x - 22} {y} Q{x} {y - 30} {x + 22} {y} Z", "#7DB35E", 3)
                    for x, y in ((170, 110), (440, 190), (130, 270)))
    roads = (f'<path d="M150 120 Q240 150 330 200 M410 60 Q380 120 400 200 M120 250 Q200 230 '
             f'320 230" stroke="{WOOD}" stroke-width="6" fill="none" stroke-dasharray="10 8" '
             f'stroke-linecap="round"/>')
    waves = "".join(f'<path d="M{x} {y} q6 -5 12 0 t12 0" stroke="{WHITE}" stroke-width="2.5" '
                    f'fill="none" opacity="0.6"/>' for x, y in ((30, 30), (280, 30), (480, 80),
                                                                 (250, 300), (500, 300),
                                                                 (20, 190), (200, 210)))
    return document(width, height, f'<rect width="{width}" height="{height}" fill="{SEA}"/>' +
                    waves + islands + hills + trees + roads)


def city_ground(width, height):
    tufts = "".join(f'<path d="M{x} {y} l4 -9 l4 9 l4 -7 l2 7" stroke="{GREEN_DARK}" '
                    f'stroke-width="2" fill="none" opacity="0.6"/>'
                    for x, y in ((30, 100), (300, 80), (60, 300), (320, 360), (40, 520),
                                 (280, 600), (180, 200), (150, 480), (250, 250), (90, 420)))
    flowers = "".join(
        "".join(f'<circle cx="{x + 5 * math.cos(math.radians(a)):.1f}" '
                f'cy="{y + 5 * math.sin(math.radians(a)):.1f}" r="3.6" fill="{c}" '
                f'stroke="{INK}" stroke-width="1.2"/>' for a in range(0, 360, 72)) +
        f'<circle cx="{x}" cy="{y}" r="2.6" fill="{GOLD}"/>'
        for x, y, c in ((50, 140, WHITE), (320, 200, "#F4A6C0"), (80, 580, WHITE),
                        (300, 470, "#F4A6C0"), (240, 615, WHITE), (24, 380, WHITE)))
    road = (f'<path d="M180 0 Q150 160 190 320 Q230 480 170 640" stroke="#D9B98A" '
            f'stroke-width="46" fill="none"/><path d="M180 0 Q150 160 190 320 Q230 480 170 640" '
            f'stroke="#E8D2AA" stroke-width="30" fill="none"/>')
    return document(width, height, f'<rect width="{width}" height="{height}" fill="{GRASS}"/>' +
                    road + tufts + flowers)


def panel(fill, border, width, height):
    """A sliced panel: everything but the flat middle lies within 20 pixels of the edge. In
    white ("ui_panel") it takes the colour of the box it backs."""
    return document(width, height, rect(2, 2, width - 4, height - 4, fill, 14, 4) +
                    f'<rect x="8" y="8" width="{width - 16}" height="{height - 16}" rx="9" '
                    f'fill="none" stroke="{border}" stroke-width="3"/>' +
                    f'<rect x="6" y="5" width="{width - 12}" height="5" rx="2.5" fill="{WHITE}" '
                    f'opacity="0.18"/>')


def switch(on, width, height):
    track = GREEN if on else GREY
    knob_x = width - height / 2 if on else height / 2
    return document(width, height,
                    rect(2, 2, width - 4, height - 4, track, (height - 4) / 2, 3) +
                    f'<ellipse cx="{width * 0.4:.1f}" cy="{height * 0.3:.1f}" rx="{width * 0.25:.1f}" '
                    f'ry="{height * 0.1:.1f}" fill="{WHITE}" opacity="0.3"/>' +
                    circle(knob_x, height / 2, height / 2 - 5, CREAM, 3))


def medal(fill):
    return lambda w, h: icon(w, h, polygon([(30, 4), (46, 4), (56, 40), (40, 40)], RED, 3) +
                             polygon([(70, 4), (54, 4), (44, 40), (60, 40)], BLUE, 3) +
                             circle(50, 62, 30, fill) + star(50, 62, 16, darker(fill, 1.1), 2.5))


def glow(colour, opacity):
    return lambda w, h: icon(w, h, f'<defs><radialGradient id="g"><stop offset="0" '
                             f'stop-color="{colour}" stop-opacity="{opacity}"/><stop offset="1" '
                             f'stop-color="{colour}" stop-opacity="0"/></radialGradient></defs>'
                             f'<circle cx="50" cy="50" r="50" fill="url(#g)"/>')


SIMPLE = {
    "slot_coin": lambda w, h: icon(w, h, tile(CREAM, coin(50, 48, 34))),
    "slot_energy": lambda w, h: icon(w, h, tile(CREAM, circle(50, 48, 34, TEAL) + bolt(50, 48, 0.75))),
    "slot_defense": lambda w, h: icon(w, h, tile(CREAM, shield_shape(50, 48, 0.85))),
    "slot_attack": lambda w, h: icon(w, h, tile(CREAM, circle(50, 48, 34, RED) + hammer(50, 50, 0.7))),
    "slot_raid": lambda w, h: icon(w, h, tile(CREAM, circle(50, 48, 34, PURPLE) + shovel(50, 46, 0.7))),
    "slot_coinbag": lambda w, h: icon(w, h, tile(CREAM, sack(50, 52, 0.95) + coin(68, 66, 13))),
    "item_coin": lambda w, h: icon(w, h, coin(50, 50, 42)),
    "item_energy": lambda w, h: icon(w, h, circle(50, 50, 42, TEAL) + bolt(50, 50, 0.9)),
    "item_shield": lambda w, h: icon(w, h, shield_shape(50, 50, 1.05)),
    "item_wheel_diamond": lambda w, h: icon(w, h, circle(50, 50, 44, "#1D6F8A") + gem(50, 52, 1.1)),
    "item_wheel_free": lambda w, h: icon(w, h, circle(50, 50, 44, BLUE) + rect(24, 34, 52, 32, CREAM, 6)
                                         + f'<path d="M40 34 L40 66" stroke="{INK}" stroke-width="3" '
                                           f'stroke-dasharray="4 4"/>' + star(60, 50, 10, GOLD, 2.5)),
    "item_wheel_gold": lambda w, h: icon(w, h, circle(50, 50, 44, GOLD_DARK) + coin(50, 50, 32)),
    "item_wheel_ruby": lambda w, h: icon(w, h, circle(50, 50, 44, RED_DARK) + gem(50, 52, 1.1, RED)),
    "shield": lambda w, h: document(w, h, shield_shape(50, 52, 1.05), "0 0 100 100"),
    "daily_chest": lambda w, h: icon(w, h, tile("#F7E3B8", chest(50, 56, 0.95))),
    "daily_coin_s": lambda w, h: icon(w, h, tile("#F7E3B8", coin(50, 50, 26))),
    "daily_coin_m": lambda w, h: icon(w, h, tile("#F7E3B8", coin(38, 56, 22) + coin(60, 44, 22))),
    "daily_coin_l": lambda w, h: icon(w, h, tile("#F7E3B8", coin(30, 62, 20) + coin(70, 62, 20) +
                                                 coin(50, 42, 22))),
    "daily_energy_s": lambda w, h: icon(w, h, tile("#D9F2EE", circle(50, 50, 26, TEAL) + bolt(50, 50, 0.6))),
    "daily_energy_m": lambda w, h: icon(w, h, tile("#D9F2EE", circle(38, 56, 22, TEAL) + bolt(38, 56, 0.5)
                                                   + circle(62, 42, 22, TEAL) + bolt(62, 42, 0.5))),
    "daily_shield": lambda w, h: icon(w, h, tile("#DDE8F8", shield_shape(50, 50, 0.75))),
    "gift_small": lambda w, h: icon(w, h, gift(50, 60, 0.6, RED)),
    "gift_medium": lambda w, h: icon(w, h, gift(50, 58, 0.75, "#D64550")),
    "gift_large": lambda w, h: icon(w, h, gift(50, 56, 0.9, "#B5179E")),
    "gift_huge": lambda w, h: icon(w, h, gift(50, 56, 1.0, PURPLE) + star(82, 18, 10, GOLD_LIGHT, 2.5)
                                   + star(16, 28, 7, GOLD_LIGHT, 2)),
    "ach_attack": lambda w, h: icon(w, h, badge(RED, hammer(50, 52, 0.65))),
    "ach_build": lambda w, h: icon(w, h, badge(GREEN, rect(28, 56, 22, 14, "#C65D3B", 2, 3) +
                                                rect(50, 56, 22, 14, "#C65D3B", 2, 3) +
                                                rect(39, 42, 22, 14, "#C65D3B", 2, 3) +
                                                hammer(62, 38, 0.4))),
    "ach_city": lambda w, h: icon(w, h, badge(BLUE, f'<g transform="translate(22 18) scale(0.56)">'
                                               + house_body(2, RED, CREAM, BROWN) + '</g>')),
    "ach_raid": lambda w, h: icon(w, h, badge(PURPLE, shovel(50, 50, 0.62))),
    "ach_spin": lambda w, h: icon(w, h, badge(TEAL, bolt(50, 50, 0.8))),
    "medal_gold": medal(GOLD),
    "medal_silver": medal("#C0C7D1"),
    "medal_bronze": medal("#CD7F32"),
    "rate_star": lambda w, h: icon(w, h, star(50, 52, 46, GOLD)),
    "city_star": lambda w, h: icon(w, h, star(50, 52, 44, "#FFD23F")),
    "city_effect_star": lambda w, h: icon(w, h, polygon(star_points(50, 50, 46, 12, 4), GOLD_LIGHT, 3)
                                          + circle(50, 50, 8, WHITE, 0)),
    "city_effect_smoke": lambda w, h: icon(w, h, cloud(50, 55, 1.0, "#EDEDED", 0.85)),
    "city_smoke": lambda w, h: icon(w, h, cloud(50, 55, 1.0, "#7A7A7A", 0.8)),
    "city_shine": glow("#FFF3A0", 0.8),
    "city_current": lambda w, h: icon(w, h, f'<circle cx="50" cy="50" r="44" fill="#FFD166" '
                                      f'opacity="0.3"/><circle cx="50" cy="50" r="44" fill="none" '
                                      f'stroke="{GOLD}" stroke-width="6" stroke-dasharray="10 6"/>'),
    "city_fix": lambda w, h: icon(w, h, badge("#E76F51", hammer(50, 52, 0.6))),
    "city_hint": lambda w, h: icon(w, h, circle(50, 50, 44, RED, 6) + rect(43, 18, 14, 40, WHITE, 6, 0)
                                   + circle(50, 74, 8, WHITE, 0)),
    "city_icon": lambda w, h: icon(w, h, circle(50, 50, 44, "#F4A261") +
                                   f'<g transform="translate(20 16) scale(0.6)">' +
                                   house_body(3, RED, CREAM, BROWN) + '</g>'),
    "city_icon_locked": lambda w, h: icon(w, h, circle(50, 50, 44, GREY) +
                                          f'<g transform="translate(20 16) scale(0.6)" opacity="0.3">'
                                          + house_body(3, GREY_DARK, STONE, GREY_DARK) + '</g>'),
    "city_lock": lambda w, h: icon(w, h, padlock(50, 58, 1.15, GOLD)),
    "city_ground": city_ground,
    "land_plate": lambda w, h: document(w, h, f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2 - 3}" '
                                        f'ry="{h / 2 - 3}" fill="#B08A5A" {stroke(3)}/><ellipse '
                                        f'cx="{w / 2}" cy="{h / 2 - 3}" rx="{w / 2 - 12}" '
                                        f'ry="{h / 2 - 10}" fill="#C9A674"/>'),
    "land_highlight": lambda w, h: document(w, h, f'<ellipse cx="{w / 2}" cy="{h / 2}" '
                                            f'rx="{w / 2 - 2}" ry="{h / 2 - 2}" fill="{WHITE}" '
                                            f'opacity="0.45" stroke="{GOLD_LIGHT}" stroke-width="3"/>'),
    "world_map": world_map,
    "raid_hand": hand,
    "raid_marker": lambda w, h: icon(w, h, path("M8 78 Q20 40 50 36 Q80 40 92 78 Z", BROWN) +
                                     f'<path d="M34 30 L66 62 M66 30 L34 62" stroke="{RED}" '
                                     f'stroke-width="10" stroke-linecap="round"/>'),
    "target_attack": lambda w, h: icon(w, h, circle(50, 50, 42, WHITE, 5) + circle(50, 50, 28, RED, 4)
                                       + circle(50, 50, 12, WHITE, 3) +
                                       f'<path d="M50 2 L50 24 M50 76 L50 98 M2 50 L24 50 M76 50 '
                                       f'L98 50" {stroke(5)}/>'),
    "target_raid": lambda w, h: icon(w, h, tile(BROWN, f'<path d="M30 30 L70 70 M70 30 L30 70" '
                                                f'stroke="{GOLD_LIGHT}" stroke-width="12" '
                                                f'stroke-linecap="round"/>')),
    "wrecking_ball": lambda w, h: icon(w, h, f'<path d="M50 0 L50 20" {stroke(6)}/>' +
                                       rect(42, 14, 16, 12, GREY_DARK, 3) + circle(50, 58, 36, "#3C3F47")
                                       + highlight(36, 42, 10, 6)),
    "wrecking_ball_white": lambda w, h: icon(w, h, f'<path d="M50 0 L50 20" stroke="{WHITE}" '
                                             f'stroke-width="6"/><rect x="42" y="14" width="16" '
                                             f'height="12" fill="{WHITE}"/><circle cx="50" cy="58" '
                                             f'r="38" fill="{WHITE}"/>'),
    "explosion": lambda w, h: icon(w, h, burst()),
    "switch_on": lambda w, h: switch(True, w, h),
    "switch_off": lambda w, h: switch(False, w, h),
    "shop_starter": lambda w, h: icon(w, h, tile("#FFE1C2", chest(50, 58, 0.9, RED_DARK, GOLD) +
                                                 star(80, 20, 11, GOLD_LIGHT, 2.5) +
                                                 star(18, 30, 8, GOLD_LIGHT, 2))),
    "event_wheel_entry": lambda w, h: icon(w, h, circle(50, 50, 44, PURPLE) +
                                           "".join(f'<path d="M50 50 L{50 + 32 * math.cos(math.radians(a)):.1f} '
                                                   f'{50 + 32 * math.sin(math.radians(a)):.1f}" '
                                                   f'stroke="{GOLD_LIGHT}" stroke-width="4"/>'
                                                   for a in range(0, 360, 45)) +
                                           f'<circle cx="50" cy="50" r="32" fill="none" {stroke(4)}/>'
                                           + circle(50, 50, 7, GOLD, 3) +
                                           polygon([(42, 4), (58, 4), (50, 20)], RED, 3)),
    "event_scratch_entry": lambda w, h: icon(w, h, tile(TEAL, rect(22, 28, 56, 44, CREAM, 6, 3.5) +
                                                        rect(30, 36, 40, 28, STONE, 3, 3) +
                                                        star(50, 50, 10, GOLD, 2.5))),
    "event_wheel_reward": lambda w, h: icon(w, h, gift(50, 56, 0.95, PURPLE, GOLD)),
    "event_wheel_board_bg": lambda w, h: panel("#2A1B4A", PURPLE, w, h),
    "event_wheel_popup_bg": lambda w, h: panel("#3A1F5D", GOLD, w, h),
    "event_scratch_bg": lambda w, h: document(w, h, rect(3, 3, w - 6, h - 6, "#24344A", 18, 5) +
                                              "".join(star(x, y, 6, "#3C5578", 0) for x, y in
                                                      ((40, 60), (290, 90), (60, 500), (280, 520),
                                                       (170, 40), (30, 300), (300, 300)))),
    "event_scratch_title": lambda w, h: ribbon(w, h, TEAL),
    "tutorial_npc_boy_greet": lambda w, h: guide("greet", w, h),
    "tutorial_npc_boy_encourage": lambda w, h: guide("encourage", w, h),
    "tutorial_npc_boy_celebrate": lambda w, h: guide("celebrate", w, h),
    "tutorial_finger": finger,
    "ui_button": button,
    # A notification dot, white so that its colour tints it.
    "ui_badge": lambda w, h: icon(w, h, circle(50, 50, 44, "#F2F2F2", 8) + highlight(36, 30, 14, 7)),
    "entrance_daily": lambda w, h: icon(w, h, calendar()),
    "entrance_mail": lambda w, h: icon(w, h, envelope()),
    "friendtab_friend_on": lambda w, h: tab_pill(True, w, h),
    "friendtab_friend_off": lambda w, h: tab_pill(False, w, h),
    "friendtab_invite_on": lambda w, h: tab_pill(True, w, h),
    "friendtab_invite_off": lambda w, h: tab_pill(False, w, h),
    "friendtab_rank_on": lambda w, h: tab_pill(True, w, h),
    "friendtab_rank_off": lambda w, h: tab_pill(False, w, h),
    "friendtab_loading": spinner,
    "ui_panel": lambda w, h: panel("#FFFFFF", "#C8C8C8", w, h),
    "tab_shop": lambda w, h: icon(w, h, shop_stall()),
    "tab_friends": lambda w, h: icon(w, h, friends()),
    "tab_map": lambda w, h: icon(w, h, folded_map()),
    "tab_slot": lambda w, h: icon(w, h, slot_machine()),
    "tab_settings": lambda w, h: icon(w, h, gear()),
    "tutorial_circle": lambda w, h: icon(w, h, f'<circle cx="50" cy="50" r="44" fill="none" '
                                         f'stroke="{INK}" stroke-width="12" opacity="0.5"/>'
                                         f'<circle cx="50" cy="50" r="44" fill="none" '
                                         f'stroke="#FFF3A0" stroke-width="7"/>'),
    # Sliced (16 a side): a cream card with an ink rim, its corners within the border.
    "tutorial_dialog_panel": lambda w, h: document(w, h, rect(2, 2, w - 4, h - 4, CREAM, 12, 4) +
                                                   f'<rect x="7" y="7" width="{w - 14}" '
                                                   f'height="{h - 14}" rx="8" fill="none" '
                                                   f'stroke="{WOOD}" stroke-width="2" '
                                                   f'opacity="0.6"/>'),
}


def main():
    art = root / "art"
    art.mkdir(exist_ok=True)
    wanted = set()
    missing = []
    for descriptor in sorted((root / "sprites").glob("*.json")):
        spec = json.loads(descriptor.read_text())
        name = descriptor.stem
        if name in HAND_DRAWN:
            wanted.add(f"{name}.svg")
            continue
        svg = drawing(name, spec.get("width", 64), spec.get("height", 64))
        if svg is None:
            missing.append(name)
            continue
        wanted.add(f"{name}.svg")
        target = art / f"{name}.svg"
        if not target.exists() or target.read_text() != svg:
            target.write_text(svg)
    # A picture whose sprite is gone goes with it; hand-drawn files are named in HAND_DRAWN.
    for stale in art.glob("*.svg"):
        if stale.name not in wanted and stale.stem not in HAND_DRAWN:
            stale.unlink()
    print(f"{len(wanted)} pictures")
    if missing:
        print("no drawing for: " + ", ".join(missing), file=sys.stderr)


# Pictures drawn by hand in content/art/ rather than by this script.
HAND_DRAWN = set()

if __name__ == "__main__":
    main()
