#!/usr/bin/env python3
"""Draws ZorbBrennor's pictures (PNG and CUR, standard library only): python3 draw.py

Writes, beside this script: splash.png (500 x 250), tasks/NN.png (the start window's 72 task
pictures, 32 x 32: 2n-2 task n at rest, 2n-1 pointed at), box/N.png (the message box's six
60 x 85 pictures), the task window's bookmarks/N.png, mainbig/N.png, caption/N.png and
mainicon.png and ../CURSOR_MOVETOFOLDER.cur (the drag cursor). Every picture is a disc face
with one badge, in the same light and colours, so they read as one set. Running it again gives
the same bytes.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # samples per pixel along each axis


class Canvas:
    """Straight RGBA pixels drawn by coverage: each shape is a test of a point."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.px = [list(fill) for _ in range(width * height)]
        self.clip = None  # where the shapes drawn now can reach, to spare the rest

    def shape(self, inside, colour, box=None):
        """Blends colour (RGB or a function of x, y giving RGB) over the pixels where inside(x, y)."""
        x0, y0, x1, y1 = box or self.clip or (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        alpha = colour[3] if not callable(colour) and len(colour) == 4 else 255
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    rgb = colour(x + 0.5, y + 0.5) if callable(colour) else colour[:3]
                    self.blend(x, y, rgb, alpha * hits / (SS * SS))

    def blend(self, x, y, rgb, alpha):
        p = self.px[y * self.width + x]
        a = alpha / 255.0
        out = a + p[3] / 255.0 * (1 - a)
        if out <= 0:
            return
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * p[3] / 255.0 * (1 - a)) / out
        p[3] = out * 255

    def rows(self):
        for y in range(self.height):
            yield [tuple(int(round(min(255, max(0, c)))) for c in self.px[y * self.width + x])
                   for x in range(self.width)]

    def save_png(self, path):
        raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in self.rows())
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        head = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                    chunk(b"IEND", b""))

    def save_cur(self, path, hot):
        """A one-image cursor file: 32-bit DIB (bottom-up) and its AND mask."""
        w, h = self.width, self.height
        rows = list(self.rows())
        xor = b"".join(bytes(c for p in rows[y] for c in (p[2], p[1], p[0], p[3])) for y in reversed(range(h)))
        stride = ((w + 31) // 32) * 4
        mask = b""
        for y in reversed(range(h)):
            bits = bytearray(stride)
            for x in range(w):
                if rows[y][x][3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        dib = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0) + xor + mask
        head = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, hot[0], hot[1], len(dib), 22)
        with open(path, "wb") as f:
            f.write(head + dib)


# Shapes: each answers whether a point lies inside.
def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def rect(x0, y0, x1, y1, radius=0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def line(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        for i in range(len(points)):
            (xa, ya), (xb, yb) = points[i], points[i - 1]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                hit = not hit
        return hit
    return inside


def arc(cx, cy, r, width, a0, a1):
    """A stroke along the circle from angle a0 to a1 (degrees, counter-clockwise from east)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (a - a0) % 360 <= (a1 - a0) % 360
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


# The one light of the set: from the top left.
def disc(c, cx, cy, r, tint, bright=False):
    """A disc face: tinted rim, rainbow sheen, clear hub."""
    lift = 1.15 if bright else 1.0
    c.clip = (cx - r - 1, cy - r - 1, cx + r * 1.1 + 2, cy + r * 1.1 + 2)
    def face(x, y):
        a = math.atan2(y - cy, x - cx)
        sheen = 0.5 + 0.5 * math.cos(2 * a + 0.8)
        base = mix((222, 226, 232), tint, 0.35)
        col = mix(base, (255, 255, 255), 0.45 * sheen)
        return tuple(min(255, v * lift) for v in col)
    c.shape(circle(cx + r * 0.06, cy + r * 0.08, r), (0, 0, 0, 60))  # shadow
    c.shape(circle(cx, cy, r), face)
    c.shape(ring(cx, cy, r * 0.93, r), mix(tint, (40, 40, 50), 0.35))
    c.shape(circle(cx, cy, r * 0.32), (238, 240, 244))
    c.shape(ring(cx, cy, r * 0.30, r * 0.34), (150, 156, 166))
    c.shape(circle(cx, cy, r * 0.13), (90, 96, 108))
    c.clip = None


# Badges, drawn in a box (x, y, size) in the lower right of a picture.
def badge_back(c, x, y, s, colour):
    c.clip = (x - 1, y - 1, x + s * 1.1 + 2, y + s * 1.1 + 2)
    c.shape(rect(x + s * 0.05, y + s * 0.08, x + s * 1.05, y + s * 1.08, s * 0.22), (0, 0, 0, 70))
    c.shape(rect(x, y, x + s, y + s, s * 0.22), colour)
    c.shape(rect(x, y, x + s, y + s * 0.5, s * 0.22), (255, 255, 255, 50))
    c.clip = None


WHITE = (255, 255, 255)


def glyph(c, kind, x, y, s):
    """The white emblem of a badge."""
    c.clip = (x - 1, y - 1, x + s + 2, y + s + 2)
    emblem(c, kind, x, y, s)
    c.clip = None


def emblem(c, kind, x, y, s):
    u = s / 10.0
    P = lambda a, b: (x + a * u, y + b * u)
    if kind == "data":  # a folder
        c.shape(union(polygon([P(2, 3), P(4.5, 3), P(5.2, 4), P(8, 4), P(8, 7.6), P(2, 7.6)])), WHITE)
    elif kind == "audio":  # a note
        c.shape(union(circle(*P(3.6, 7), 1.4 * u), line(*P(4.8, 7), *P(4.8, 2.2), 0.9 * u),
                      line(*P(4.8, 2.4), *P(7.6, 3.4), 1.1 * u)), WHITE)
    elif kind in ("mp3", "wma"):  # two notes
        c.shape(union(circle(*P(3, 7.2), 1.2 * u), circle(*P(6.8, 6.4), 1.2 * u),
                      line(*P(4, 7.2), *P(4, 2.6), 0.8 * u), line(*P(7.8, 6.4), *P(7.8, 1.8), 0.8 * u),
                      line(*P(4, 2.8), *P(7.8, 2), 1.2 * u)), WHITE)
    elif kind == "video":  # a film frame with play mark
        c.shape(minus(rect(*P(1.8, 2.6), *P(8.2, 7.4), 0.6 * u), rect(*P(2.6, 3.4), *P(7.4, 6.6))), WHITE)
        c.shape(polygon([P(4.2, 3.8), P(6.4, 5), P(4.2, 6.2)]), WHITE)
    elif kind == "photo":  # mountains and a sun
        c.shape(union(polygon([P(1.8, 7.6), P(4.4, 4), P(6, 6), P(7, 5), P(8.4, 7.6)]),
                      circle(*P(6.8, 3.2), 1 * u)), WHITE)
    elif kind == "boot":  # a lightning bolt
        c.shape(polygon([P(5.8, 1.6), P(2.8, 5.6), P(4.9, 5.6), P(4, 8.6), P(7.3, 4.4), P(5.2, 4.4)]), WHITE)
    elif kind == "copy":  # two sheets
        c.shape(minus(rect(*P(2, 2), *P(6.4, 6.4), 0.5 * u), rect(*P(2.8, 2.8), *P(5.6, 5.6))), WHITE)
        c.shape(rect(*P(4, 4), *P(8.2, 8.2), 0.5 * u), WHITE)
    elif kind == "erase":  # a cross
        c.shape(union(line(*P(2.6, 2.6), *P(7.4, 7.4), 1.6 * u), line(*P(7.4, 2.6), *P(2.6, 7.4), 1.6 * u)), WHITE)
    elif kind == "image_from":  # a box with an arrow in
        c.shape(minus(rect(*P(2, 4.6), *P(8, 8.2), 0.4 * u), rect(*P(2.8, 5.4), *P(7.2, 7.4))), WHITE)
        c.shape(union(line(*P(5, 1.4), *P(5, 5.6), 1.2 * u), polygon([P(3.2, 4.2), P(6.8, 4.2), P(5, 6.4)])), WHITE)
    elif kind == "image_to":  # a box with an arrow out
        c.shape(minus(rect(*P(2, 4.6), *P(8, 8.2), 0.4 * u), rect(*P(2.8, 5.4), *P(7.2, 7.4))), WHITE)
        c.shape(union(line(*P(5, 6.4), *P(5, 2.6), 1.2 * u), polygon([P(3.2, 3), P(6.8, 3), P(5, 1)])), WHITE)
    elif kind == "edit":  # a pencil
        c.shape(union(line(*P(3, 7), *P(7.2, 2.8), 1.8 * u), polygon([P(2, 8), P(2.4, 6.2), P(3.8, 7.6)])), WHITE)
    elif kind == "info":  # "i"
        c.shape(union(circle(*P(5, 2.6), 0.9 * u), rect(*P(4.2, 4), *P(5.8, 8), 0.4 * u)), WHITE)
    elif kind == "web":  # a globe
        c.shape(union(ring(*P(5, 5), 2.6 * u, 3.4 * u), line(*P(1.8, 5), *P(8.2, 5), 0.7 * u),
                      minus(circle(*P(5, 5), 3.4 * u), union(circle(*P(3.4, 5), 2.9 * u), circle(*P(6.6, 5), 2.9 * u)))),
                WHITE)
    elif kind == "cover":  # a case with a brush stroke
        c.shape(minus(rect(*P(1.8, 2), *P(8.2, 8), 0.4 * u), rect(*P(2.6, 2.8), *P(7.4, 7.2))), WHITE)
        c.shape(line(*P(3.4, 6.4), *P(6.6, 3.6), 1.4 * u), WHITE)


# The kind of disc, by the task: ring tint and the badge colour family.
CD, DVD, BD = (176, 184, 198), (214, 178, 88), (70, 120, 220)
BADGE = {"data": (46, 110, 200), "audio": (214, 88, 40), "mp3": (200, 60, 110), "wma": (20, 140, 150), "video": (120, 70, 190),
         "photo": (30, 150, 110), "boot": (220, 150, 20), "copy": (40, 140, 190), "erase": (200, 50, 50),
         "image_from": (70, 100, 130), "image_to": (70, 100, 130), "edit": (110, 120, 60),
         "info": (40, 120, 200), "cover": (170, 80, 170), "web": (40, 150, 90)}
TASKS = {
    1: (CD, "data"), 2: (DVD, "data"), 3: (BD, "data"), 4: (CD, "audio"), 5: (CD, "mp3"),
    6: (DVD, "mp3"), 7: (CD, "wma"), 8: (DVD, "wma"), 9: (DVD, "video"), 10: (CD, "video"),
    11: (CD, "photo"), 12: (DVD, "photo"), 13: (CD, "boot"), 14: (DVD, "boot"), 15: (BD, "boot"),
    16: (CD, "copy"), 17: (DVD, "copy"), 18: (DVD, "copy"), 19: (BD, "copy"), 20: (CD, "erase"),
    21: (DVD, "erase"), 22: (BD, "erase"), 23: (CD, "image_from"), 24: (DVD, "image_from"),
    25: (CD, "image_to"), 26: (DVD, "image_to"), 27: (CD, "edit"), 28: (CD, "info"), 29: (CD, "info"),
    30: (BD, "mp3"), 31: (BD, "wma"), 32: (BD, "video"), 33: (BD, "photo"), 34: (BD, "image_from"),
    35: (BD, "image_to"), 36: (CD, "cover"),
}


def task_picture(task, pointed, size=32):
    tint, kind = TASKS[task]
    k = size / 32.0
    c = Canvas(size, size)
    if pointed:
        c.shape(circle(13 * k, 13 * k, 13.2 * k), (255, 210, 90, 90))  # glow of the pointed-at task
    disc(c, 13 * k, 13 * k, 11.5 * k, tint, bright=pointed)
    colour = BADGE[kind]
    if pointed:
        colour = mix(colour, (255, 255, 255), 0.18)
    badge_back(c, 15 * k, 15 * k, 15 * k, colour)
    glyph(c, kind, 15 * k, 15 * k, 15 * k)
    return c


def badge_picture(size, tint, kind):
    """A disc with a badge, or the badge alone (tint None), filling a square of size."""
    c = Canvas(size, size)
    if tint is None:
        badge_back(c, size * 0.06, size * 0.06, size * 0.86, BADGE[kind])
        glyph(c, kind, size * 0.06, size * 0.06, size * 0.86)
        return c
    k = size / 32.0
    disc(c, 13 * k, 13 * k, 11.5 * k, tint)
    badge_back(c, 15 * k, 15 * k, 15 * k, BADGE[kind])
    glyph(c, kind, 15 * k, 15 * k, 15 * k)
    return c


# The task window's pictures: the drive list's three (a drive, the entry that asks for an image
# file, an image file), the side buttons' eight (copy DVD, copy CD, DVD video, data, image, audio,
# help, web site) and the program's small icon.
BOOKMARKS = [(CD, "data"), (None, "image_to"), (None, "image_from")]
MAIN_BIG = [(DVD, "copy"), (CD, "copy"), (DVD, "video"), (CD, "data"), (CD, "image_to"), (CD, "audio"),
            (None, "info"), (None, "web")]


def box_picture(index):
    """The message box's pictures: a disc face with the meaning's sign."""
    c = Canvas(60, 85)
    disc(c, 30, 34, 26, CD)
    x, y, s = 12, 46, 36
    if index == 0:  # error: a red cross
        badge_back(c, x, y, s, (200, 40, 40))
        glyph(c, "erase", x, y, s)
    elif index == 1:  # question
        badge_back(c, x, y, s, (40, 110, 200))
        u = s / 10.0
        c.shape(union(arc(x + 5 * u, y + 3.8 * u, 1.9 * u, 1.3 * u, -90, 180),
                      line(x + 5 * u, y + 5.6 * u, x + 5 * u, y + 6.4 * u, 1.3 * u),
                      circle(x + 5 * u, y + 8 * u, 0.8 * u)), WHITE)
    elif index == 2:  # exclamation
        badge_back(c, x, y, s, (214, 60, 40))
        u = s / 10.0
        c.shape(union(polygon([(x + 4.1 * u, y + 1.8 * u), (x + 5.9 * u, y + 1.8 * u), (x + 5.4 * u, y + 6.2 * u),
                               (x + 4.6 * u, y + 6.2 * u)]), circle(x + 5 * u, y + 7.8 * u, 0.9 * u)), WHITE)
    elif index == 3:  # success: a green tick
        badge_back(c, x, y, s, (40, 160, 70))
        u = s / 10.0
        c.shape(union(line(x + 2.4 * u, y + 5.2 * u, x + 4.3 * u, y + 7.2 * u, 1.6 * u),
                      line(x + 4.3 * u, y + 7.2 * u, x + 7.8 * u, y + 2.8 * u, 1.6 * u)), WHITE)
    elif index == 4:  # a padlock
        badge_back(c, x, y, s, (150, 120, 40))
        u = s / 10.0
        c.shape(union(arc(x + 5 * u, y + 4.4 * u, 1.8 * u, 0.9 * u, 0, 180),
                      line(x + 3.2 * u, y + 4.4 * u, x + 3.2 * u, y + 5 * u, 0.9 * u),
                      line(x + 6.8 * u, y + 4.4 * u, x + 6.8 * u, y + 5 * u, 0.9 * u),
                      rect(x + 2.4 * u, y + 4.8 * u, x + 7.6 * u, y + 8.4 * u, 0.5 * u)), WHITE)
        c.shape(circle(x + 5 * u, y + 6.4 * u, 0.6 * u), (150, 120, 40))
    elif index == 5:  # a red stop sign
        cx, cy, r = x + s / 2, y + s / 2, s * 0.56
        octagon = [(cx + r * math.cos(math.radians(22.5 + 45 * i)), cy + r * math.sin(math.radians(22.5 + 45 * i)))
                   for i in range(8)]
        c.shape(polygon([(px + 1.5, py + 2) for px, py in octagon]), (0, 0, 0, 70))
        c.shape(polygon(octagon), (210, 35, 35))
        c.shape(rect(cx - s * 0.3, cy - s * 0.09, cx + s * 0.3, cy + s * 0.09, 1), WHITE)
    return c


# A 5 x 7 font for the splash's name.
FONT = {
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "G": ["01111", "10000", "10000", "10111", "10001", "10001", "01111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "&": ["01100", "10010", "10100", "01000", "10101", "10010", "01101"],
    " ": ["00000"] * 7,
}


def text(c, x, y, words, cell, colour):
    """Rounded dots of the 5 x 7 font, each `cell` pixels wide."""
    for ch in words:
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    px, py = x + col * cell, y + row * cell
                    c.shape(rect(px, py, px + cell * 0.92, py + cell * 0.92, cell * 0.3), colour,
                            (px - 1, py - 1, px + cell + 1, py + cell + 1))
        x += 6 * cell


def splash():
    c = Canvas(500, 250, (0, 0, 0, 255))
    c.shape(lambda x, y: True, lambda x, y: mix((34, 58, 104), (14, 22, 44), y / 250 * 0.6 + x / 500 * 0.4))
    c.shape(ring(395, 125, 150, 152), (255, 255, 255, 24))
    c.shape(ring(395, 125, 175, 176), (255, 255, 255, 16))
    for i, (tint, kind) in enumerate([(CD, "data"), (DVD, "video"), (BD, "audio")]):
        cx, cy, r = 330 + i * 52, 150 - i * 28, 70 - i * 12
        disc(c, cx, cy, r, tint)
    badge_back(c, 414, 150, 46, BADGE["data"])
    glyph(c, "data", 414, 150, 46)
    text(c, 28, 62, "ZORB", 9, (255, 255, 255))
    text(c, 30, 138, "BRENNOR", 5, (196, 212, 240))
    text(c, 30, 188, "DATA AUDIO VIDEO", 2, (150, 170, 210))
    c.shape(rect(28, 128, 236, 131), (240, 170, 60))
    return c


def cursor():
    """The drag cursor: the arrow with a small folder below it."""
    c = Canvas(32, 32)
    arrow = [(1, 1), (1, 17), (5, 13), (8, 20), (10.5, 19), (7.5, 12.5), (12.5, 12.5)]
    c.shape(polygon([(x - 0.9, y - 0.9) for x, y in arrow]), (0, 0, 0))
    c.shape(polygon([(x + 0.9 * (x > 2), y + 0.4) for x, y in arrow]), (0, 0, 0))
    c.shape(polygon(arrow), (255, 255, 255))
    badge_back(c, 14, 17, 13, BADGE["data"])
    glyph(c, "data", 14, 17, 13)
    return c


def main():
    splash().save_png(os.path.join(HERE, "splash.png"))
    for task in range(1, 37):
        for pointed in (False, True):
            index = 2 * task - 2 + pointed
            task_picture(task, pointed).save_png(os.path.join(HERE, "tasks", "%02d.png" % index))
    for index in range(6):
        box_picture(index).save_png(os.path.join(HERE, "box", "%d.png" % index))
    for sub in ("bookmarks", "mainbig", "caption"):
        os.makedirs(os.path.join(HERE, sub), exist_ok=True)
    for index, (tint, kind) in enumerate(BOOKMARKS):
        badge_picture(16, tint, kind).save_png(os.path.join(HERE, "bookmarks", "%d.png" % index))
    for index, (tint, kind) in enumerate(MAIN_BIG):
        badge_picture(32, tint, kind).save_png(os.path.join(HERE, "mainbig", "%d.png" % index))
    for task in range(1, 37):
        task_picture(task, False, 48).save_png(os.path.join(HERE, "caption", "%d.png" % (task - 1)))
    badge_picture(16, CD, "data").save_png(os.path.join(HERE, "mainicon.png"))
    cursor().save_cur(os.path.join(HERE, "..", "CURSOR_MOVETOFOLDER.cur"), (1, 1))


if __name__ == "__main__":
    main()
