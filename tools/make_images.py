#!/usr/bin/env python3
"""Draws the editor's tile and toolbar images (48 x 48 RGBA PNG) into medias/cases/, and the
application icon for the desktop's icon theme (PNG at 48, 128 and 256 pixels, and SVG) into
packaging/icons/hicolor/.

Every picture is described below as layers of simple shapes, rendered with 4 x 4
supersampling. Only the Python standard library is used.
Run from the repository root: python3 tools/make_images.py
"""
import math
import os
import random
import struct
import zlib

SIZE = 48
SAMPLES = 4
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "medias", "cases")
ICON_THEME = os.path.join(ROOT, "packaging", "icons", "hicolor")
ICON_NAME = "vortanel-editor"
ICON_SIZES = (48, 128, 256)


def write_png(path, pixels):
    rows = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def render(paint, size=SIZE):
    """paint(x, y) -> (r, g, b, a) with a in 0..1, or None; x, y in 0..48 whatever the size."""
    scale = SIZE / size
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = paint((px + (sx + 0.5) / SAMPLES) * scale, (py + (sy + 0.5) / SAMPLES) * scale)
                    if c is not None:
                        r += c[0] * c[3]; g += c[1] * c[3]; b += c[2] * c[3]; a += c[3]
            n = SAMPLES * SAMPLES
            if a > 0:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def layers(*shapes):
    """Later shapes cover earlier ones; each shape returns a colour or None."""
    def paint(x, y):
        for shape in reversed(shapes):
            c = shape(x, y)
            if c is not None:
                return c
        return None
    return paint


def shade(colour, factor):
    return tuple(max(0, min(255, int(v * factor))) for v in colour[:3]) + (colour[3] if len(colour) > 3 else 1.0,)


def rgb(hex_colour, alpha=1.0):
    return (int(hex_colour[0:2], 16), int(hex_colour[2:4], 16), int(hex_colour[4:6], 16), alpha)


def circle(cx, cy, radius, colour, light=None):
    def shape(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > radius:
            return None
        if light is None:
            return colour
        # Lit from the top-left: brighter towards the light, darker at the rim.
        lx, ly = (x - cx) / radius, (y - cy) / radius
        f = 1.0 + light * (-0.45 * lx - 0.55 * ly) - 0.35 * (d / radius) ** 3
        return shade(colour, f)
    return shape


def ellipse(cx, cy, rx, ry, colour):
    return lambda x, y: colour if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1 else None


def rect(x0, y0, x1, y1, colour):
    return lambda x, y: colour if x0 <= x < x1 and y0 <= y < y1 else None


def polygon(points, colour):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return lambda x, y: colour if inside(x, y) else None


def segment(x0, y0, x1, y1, width, colour):
    def shape(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return colour if math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= width / 2 else None
    return shape


def speckles(seed, count, colours, radius=(0.8, 1.8), area=(0, 0, SIZE, SIZE)):
    rnd = random.Random(seed)
    dots = [(rnd.uniform(area[0], area[2]), rnd.uniform(area[1], area[3]), rnd.uniform(*radius),
             rnd.choice(colours)) for _ in range(count)]

    def shape(x, y):
        for dx, dy, r, c in dots:
            if (x - dx) ** 2 + (y - dy) ** 2 <= r * r:
                return c
        return None
    return shape


# ---- tiles -------------------------------------------------------------------------

def dirt():
    base = rgb("8a5a2b")
    return layers(rect(0, 0, SIZE, SIZE, base),
                  speckles(11, 70, [rgb("6b4220"), rgb("a8743e"), rgb("5a3718"), rgb("b98a55")]))


def boulder():
    grey = rgb("9a9a94")
    return layers(ellipse(24, 41, 18, 4, rgb("000000", 0.35)),
                  circle(24, 25, 19, grey, light=1.0),
                  speckles(5, 10, [rgb("7d7d78"), rgb("b5b5ae")], (0.8, 1.6), (12, 12, 36, 38)),
                  ellipse(17, 17, 5, 3, rgb("e0e0d8", 0.7)))


def amoeba():
    green = rgb("3fae2a")
    blobs = [circle(cx, cy, r, green, light=0.8) for cx, cy, r in
             [(24, 24, 15), (12, 16, 9), (36, 14, 9), (11, 34, 9), (36, 35, 10), (24, 8, 7), (24, 40, 7)]]
    bubbles = [circle(cx, cy, r, rgb("a6ee7a"), light=0.6) for cx, cy, r in
               [(19, 20, 3), (29, 27, 2.5), (14, 33, 2), (34, 15, 2), (26, 38, 1.8)]]
    return layers(*blobs, *bubbles, circle(22, 24, 4, rgb("1d6b12"), light=0.5))


def miner():
    skin = rgb("f1c27d")
    return layers(
        rect(15, 30, 33, 44, rgb("2f5fa8")),                    # overalls
        rect(12, 31, 16, 41, rgb("2f5fa8")), rect(32, 31, 36, 41, rgb("2f5fa8")),
        rect(17, 43, 23, 47, rgb("3b2a1a")), rect(25, 43, 31, 47, rgb("3b2a1a")),  # boots
        circle(24, 22, 10, skin, light=0.5),                   # face
        circle(20, 22, 1.5, rgb("222222")), circle(28, 22, 1.5, rgb("222222")),
        segment(21, 27, 27, 27, 1.4, rgb("9b4a2a")),
        polygon([(13, 18), (15, 10), (24, 6), (33, 10), (35, 18)], rgb("f2c200")),  # helmet
        rect(12, 17, 36, 20, rgb("d9a800")),
        circle(24, 12, 3, rgb("fff6b0")),                      # lamp
        segment(35, 44, 44, 28, 2.2, rgb("8b5a2b")),           # pickaxe handle
        polygon([(38, 27), (45, 22), (47, 26), (44, 30)], rgb("b8b8b8")))


def brick_wall(base, mortar, seed, rows=4, columns=2):
    rnd = random.Random(seed)
    height = SIZE / rows
    width = SIZE / columns
    tints = {(r, c): rnd.uniform(0.85, 1.12) for r in range(rows) for c in range(-1, columns + 1)}

    def shape(x, y):
        row = int(y // height)
        offset = (width / 2) if row % 2 else 0
        column = math.floor((x + offset) / width)
        ly = y - row * height
        lx = (x + offset) - column * width
        if ly < 1.5 or lx < 1.5:
            return mortar
        f = tints[(row, column)] * (1.12 if ly < 4 else 0.9 if ly > height - 3 else 1.0)
        return shade(base, f)
    return shape


def cobble_wall(base, mortar, seed):
    rnd = random.Random(seed)
    centres = [(rnd.uniform(0, SIZE), rnd.uniform(0, SIZE), rnd.uniform(0.8, 1.15)) for _ in range(14)]
    centres += [(cx + dx, cy + dy, f) for cx, cy, f in centres for dx in (-SIZE, 0, SIZE)
                for dy in (-SIZE, 0, SIZE) if dx or dy]

    def shape(x, y):
        d = sorted((math.hypot(x - cx, y - cy), f, cx, cy) for cx, cy, f in centres)
        if d[1][0] - d[0][0] < 1.6:
            return mortar
        _, f, cx, cy = d[0]
        return shade(base, f * (1.1 if (x - cx) + (y - cy) < -3 else 1.0))
    return shape


def block_wall(base, mortar):
    def shape(x, y):
        lx, ly = x % 24, y % 24
        if lx < 2 or ly < 2:
            return mortar
        edge = min(lx - 2, ly - 2, 24 - lx, 24 - ly)
        f = 1.25 if (lx < 5 or ly < 5) and edge < 3 else 0.75 if edge < 3 else 1.0
        return shade(base, f)
    return shape


def layered_wall(base, mortar):
    def shape(x, y):
        band = int(y // 8)
        ly = y % 8
        if ly < 1.2:
            return mortar
        wave = math.sin((x + band * 7) / 5.0) * 0.08
        return shade(base, 1.0 + wave + (0.1 if band % 2 else -0.05))
    return shape


def indestructible():
    steel = rgb("5d6d7e")

    def plate(x, y):
        edge = min(x, y, SIZE - x, SIZE - y)
        if edge < 2:
            return rgb("2c3540")
        if edge < 4:
            return shade(steel, 1.35 if x < y else 0.7)
        hatch = 0.92 if int((x + y) / 4) % 2 else 1.0
        return shade(steel, hatch)
    rivets = [circle(cx, cy, 2.4, rgb("c9d3dc"), light=1.0) for cx in (8, 40) for cy in (8, 40)]
    return layers(plate, *rivets)


def monster(body, dark):
    return layers(
        *[segment(x0, 34, x1, 45, 3, dark) for x0, x1 in [(13, 8), (20, 18), (28, 30), (35, 40)]],
        circle(24, 24, 15, body, light=1.0),
        ellipse(18, 20, 5, 6, rgb("ffffff")), ellipse(30, 20, 5, 6, rgb("ffffff")),
        circle(19, 21, 2.5, rgb("111111")), circle(31, 21, 2.5, rgb("111111")),
        polygon([(16, 30), (32, 30), (29, 34), (19, 34)], rgb("2a0a0a")),
        polygon([(19, 30), (21, 33), (23, 30)], rgb("ffffff")),
        polygon([(25, 30), (27, 33), (29, 30)], rgb("ffffff")),
        polygon([(11, 12), (14, 3), (18, 11)], dark), polygon([(30, 11), (34, 3), (37, 12)], dark))


def exit_door():
    frame = rgb("7a7f85")
    return layers(
        rect(4, 2, 44, 48, frame),
        rect(8, 6, 40, 48, rgb("5b3a1e")),
        *[rect(8, y, 40, y + 1, rgb("3f2813")) for y in (14, 22, 30, 38)],
        circle(35, 28, 2, rgb("e8c547"), light=1.0),
        polygon([(14, 8), (34, 8), (34, 12), (14, 12)], rgb("2fd35b")),
        polygon([(18, 26), (26, 26), (26, 22), (32, 29), (26, 36), (26, 32), (18, 32)], rgb("2fd35b")))


def diamond(colour):
    top, left, right, bottom = (24, 5), (5, 19), (43, 19), (24, 44)
    facets = [
        ([(14, 10), (34, 10), (24, 19)], 1.45),
        ([left, (14, 10), (24, 19)], 1.2),
        ([(34, 10), right, (24, 19)], 0.95),
        ([left, (24, 19), bottom], 1.05),
        ([(24, 19), right, bottom], 0.7),
    ]
    shapes = [polygon(points, shade(colour, f)) for points, f in facets]
    return layers(polygon([(14, 10), (34, 10), right, bottom, left], shade(colour, 0.55)), *shapes,
                  polygon([(16, 11), (21, 11), (15, 16)], rgb("ffffff", 0.85)))


def eraser():
    return layers(
        polygon([(6, 30), (26, 10), (42, 22), (22, 42)], rgb("f48fb1")),
        polygon([(6, 30), (16, 20), (32, 32), (22, 42)], rgb("5c7cfa")),
        polygon([(22, 42), (42, 22), (42, 25), (22, 45)], rgb("b05c7c")),
        polygon([(6, 30), (22, 42), (22, 45), (6, 33)], rgb("3b55c2")))


# ---- toolbar -----------------------------------------------------------------------

def brush_icon():
    return layers(
        segment(40, 6, 22, 26, 6, rgb("b7793c")),
        segment(40, 6, 22, 26, 2, rgb("d79a5c")),
        polygon([(19, 23), (25, 29), (22, 32), (16, 26)], rgb("c0c0c0")),
        polygon([(16, 26), (22, 32), (14, 42), (6, 44), (8, 36)], rgb("e04a3b")),
        circle(9, 41, 2, rgb("ff8a7a")))


def selection_icon():
    def dashed(x, y):
        on_edge = (5 <= x <= 43 and (5 <= y <= 7.5 or 40.5 <= y <= 43)) or \
                  (5 <= y <= 43 and (5 <= x <= 7.5 or 40.5 <= x <= 43))
        if not on_edge:
            return None
        return rgb("1f1f1f") if int((x + y) / 5) % 2 else rgb("f5f5f5")
    return layers(rect(7.5, 7.5, 40.5, 40.5, rgb("4a90d9", 0.25)), dashed)


def properties_icon():
    def gear(x, y):
        dx, dy = x - 24, y - 24
        d = math.hypot(dx, dy)
        angle = math.atan2(dy, dx)
        teeth = 15.5 + 3.5 * (1 if math.cos(8 * angle) > 0.2 else 0)
        if d > teeth or d < 6:
            return None
        return shade(rgb("6c7a89"), 1.15 - 0.3 * (dx + dy) / 40)
    return layers(gear, circle(24, 24, 6, rgb("2e3a46", 0.0)))


# ---- application icon --------------------------------------------------------------
# A miner's pick over a diamond, on a disc of earth. It is kept as plain data (circles,
# polygons, round-ended strokes in the 48-unit frame) so that one description gives both the
# themed PNG sizes and the scalable SVG.

def pick_head(cx, cy, towards_top, length, thickness, arch, steps=12):
    """Outline of a pick's head centred on (cx, cy): a blade across the handle whose two
    points bend down towards the hand and taper."""
    dx, dy = towards_top
    across = (-dy, dx)
    upper, lower = [], []
    for i in range(steps + 1):
        t = -1 + 2 * i / steps
        bend = arch * t * t
        mx = cx + t * length * across[0] - bend * dx
        my = cy + t * length * across[1] - bend * dy
        half = thickness / 2 * (1 - 0.85 * t * t)
        upper.append((mx + half * dx, my + half * dy))
        lower.append((mx - half * dx, my - half * dy))
    return upper + lower[::-1]


def icon_shapes():
    def gem(x, y):  # the tile's diamond, smaller and lower
        return (24 + (x - 24) * 0.62, 15 + (y - 5) * 0.62)

    top, left, right, bottom = gem(24, 5), gem(5, 19), gem(43, 19), gem(24, 44)
    crown_left, crown_right, centre = gem(14, 10), gem(34, 10), gem(24, 19)
    blue = rgb("2f8cff")
    hand, head = (9, 41), (35.5, 11.5)
    length = math.hypot(head[0] - hand[0], head[1] - hand[1])
    towards_top = ((head[0] - hand[0]) / length, (head[1] - hand[1]) / length)
    blade = pick_head(*head, towards_top, 13, 4.6, 4.5)
    blade_outline = pick_head(*head, towards_top, 14.2, 6.6, 4.5)
    return [
        ("circle", (24, 24, 23), rgb("3b2a1a")),
        ("circle", (24, 24, 21.3), rgb("7a4e26")),
        *[("circle", (x, y, r), rgb("5e3b1c")) for x, y, r in
          [(13, 15, 1.6), (33, 33, 1.3), (15, 33, 1.2), (36, 23, 1.5), (20, 9, 1.1), (40, 30, 1.0)]],
        ("polygon", [(p[0], p[1] + d) for p, d in
                     [(crown_left, -1.3), (crown_right, -1.3), (right, 0), (bottom, 1.5), (left, 0)]],
         rgb("10263f")),
        ("polygon", [crown_left, crown_right, right, bottom, left], shade(blue, 0.55)),
        ("polygon", [crown_left, crown_right, centre], shade(blue, 1.45)),
        ("polygon", [left, crown_left, centre], shade(blue, 1.2)),
        ("polygon", [crown_right, right, centre], shade(blue, 0.95)),
        ("polygon", [left, centre, bottom], shade(blue, 1.05)),
        ("polygon", [centre, right, bottom], shade(blue, 0.7)),
        ("segment", (*hand, *head, 5.2), rgb("2b1a0e")),
        ("segment", (*hand, *head, 3.2), rgb("b7793c")),
        ("segment", (hand[0] + 0.7, hand[1] - 0.9, head[0] - 2, head[1] + 1.5, 1.0), rgb("e0a866")),
        ("polygon", blade_outline, rgb("262b30")),
        ("polygon", blade, rgb("b8c2cc")),
        ("circle", (*head, 2.4), rgb("6c7a89")),
    ]


SHAPE_PAINTERS = {
    "circle": lambda geometry, colour: circle(*geometry, colour),
    "polygon": lambda geometry, colour: polygon(geometry, colour),
    "segment": lambda geometry, colour: segment(*geometry, colour),
}


def painted(shapes):
    return layers(*[SHAPE_PAINTERS[kind](geometry, colour) for kind, geometry, colour in shapes])


def svg_document(shapes):
    def paint_attributes(colour, attribute):
        text = '%s="#%02x%02x%02x"' % (attribute, *colour[:3])
        return text + ('' if colour[3] >= 1 else ' %s-opacity="%.2f"' % (attribute, colour[3]))

    def number(value):
        return ("%.2f" % value).rstrip("0").rstrip(".")

    elements = []
    for kind, geometry, colour in shapes:
        if kind == "circle":
            x, y, r = geometry
            elements.append('<circle cx="%s" cy="%s" r="%s" %s/>' % (
                number(x), number(y), number(r), paint_attributes(colour, "fill")))
        elif kind == "polygon":
            points = " ".join("%s,%s" % (number(x), number(y)) for x, y in geometry)
            elements.append('<polygon points="%s" %s/>' % (points, paint_attributes(colour, "fill")))
        else:
            x0, y0, x1, y1, width = geometry
            elements.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke-width="%s" '
                            'stroke-linecap="round" %s/>' % (
                                number(x0), number(y0), number(x1), number(y1), number(width),
                                paint_attributes(colour, "stroke")))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            % (SIZE, SIZE, SIZE, SIZE)
            + "".join("  %s\n" % element for element in elements) + "</svg>\n")


def write_icon():
    shapes = icon_shapes()
    for size in ICON_SIZES:
        folder = os.path.join(ICON_THEME, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, ICON_NAME + ".png"), render(painted(shapes), size))
        print("%s.png (%d px)" % (ICON_NAME, size))
    folder = os.path.join(ICON_THEME, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, ICON_NAME + ".svg"), "w") as out:
        out.write(svg_document(shapes))
    print(ICON_NAME + ".svg")


IMAGES = {
    "land.png": dirt(),
    "stone.png": boulder(),
    "amoeba.png": amoeba(),
    "mineur.png": miner(),
    "stwall01.png": brick_wall(rgb("a0522d"), rgb("d8c8a8"), 1),
    "stwall02.png": cobble_wall(rgb("8d8d87"), rgb("4b4b47"), 2),
    "stwall03.png": block_wall(rgb("5f7a94"), rgb("2d3b49")),
    "stwall04.png": layered_wall(rgb("c2a36b"), rgb("6e5a36")),
    "monstre bleu.png": monster(rgb("3b6fe0"), rgb("1c3c8c")),
    "monstre rouge.png": monster(rgb("e03b3b"), rgb("8c1c1c")),
    "indestructible.png": indestructible(),
    "exit.png": exit_door(),
    "diamant bleu.png": diamond(rgb("2f8cff")),
    "diamant vert.png": diamond(rgb("2ed573")),
    "diamant violet.png": diamond(rgb("a05cff")),
    "diamant rouge.png": diamond(rgb("ff3b4f")),
    "diamant jaune.png": diamond(rgb("ffd32a")),
    "gomme.png": eraser(),
    "pinceau 2.png": brush_icon(),
    "selection.png": selection_icon(),
    "proprietes.png": properties_icon(),
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, paint in IMAGES.items():
        write_png(os.path.join(OUT, name), render(paint))
        print(name)
    write_icon()
