#!/usr/bin/env python3
"""Draws ZorbFaltis's pictures with the drawing helpers of brennor/draw.py: python3 draw_faltis.py

Writes, beside this script: FALTIS_LOGO.png (473 x 208), the splash: a disc label and a case
insert in the light and colours of ZorbBrennor's pictures, with room at (106, 122) for the caption
the splash prints onto it; faltis/covers.png (1024 x 64), the 16 product pictures of the "New
Cover" chooser side by side; and faltis/box/warning.png, error.png, information.png and
confirmation.png (48 x 48), the message box's signs. Running it again gives the same bytes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "brennor"))
from draw import (BD, CD, DVD, FONT, WHITE, Canvas, arc, badge_back, circle, disc, glyph, line, mix,  # noqa: E402
                  polygon, rect, ring, text, union)

FONT.setdefault("F", ["11111", "10000", "10000", "11110", "10000", "10000", "10000"])


def logo():
    c = Canvas(473, 208, (0, 0, 0, 255))
    c.shape(lambda x, y: True, lambda x, y: mix((40, 62, 110), (16, 24, 48), y / 208 * 0.6 + x / 473 * 0.4))
    c.shape(ring(380, 104, 130, 132), (255, 255, 255, 24))
    # A case insert behind a printed disc label.
    c.shape(rect(300, 34, 440, 174, 6), (236, 240, 248))
    c.shape(rect(306, 40, 434, 168, 4), lambda x, y: mix(DVD, BD, (x - 306) / 128))
    c.shape(rect(300, 34, 308, 174), (120, 140, 180))
    disc(c, 330, 118, 62, CD)
    text(c, 24, 18, "ZORB", 8, (255, 255, 255))
    text(c, 26, 84, "FALTIS", 4, (196, 212, 240))
    c.shape(rect(24, 76, 210, 79), (240, 170, 60))
    return c


def sign(kind):
    """A message box sign: a yellow triangle with "!", or a round badge with a cross, "i" or "?"."""
    c = Canvas(48, 48)
    if kind == "warning":
        corners = [(24, 3), (45, 42), (3, 42)]
        c.shape(polygon([(x + 1.5, y + 2) for x, y in corners]), (0, 0, 0, 70))
        c.shape(polygon(corners), (240, 184, 40))
        c.shape(polygon([(24, 8), (40.5, 39), (7.5, 39)]), (252, 212, 70))
        c.shape(union(polygon([(22, 16), (26, 16), (25, 30), (23, 30)]), circle(24, 35, 2.2)), (40, 36, 30))
        return c
    colour = {"error": (200, 40, 40), "information": (40, 110, 200), "confirmation": (40, 140, 110)}[kind]
    c.shape(circle(25.5, 26, 21), (0, 0, 0, 70))
    c.shape(circle(24, 24, 21), colour)
    c.shape(ring(24, 24, 19.5, 21), mix(colour, (0, 0, 0), 0.3))
    x, y, s = 8, 8, 32
    u = s / 10.0
    if kind == "error":
        glyph(c, "erase", x, y, s)
    elif kind == "information":
        glyph(c, "info", x, y, s)
    else:
        c.shape(union(arc(x + 5 * u, y + 3.8 * u, 1.9 * u, 1.3 * u, -90, 180),
                      line(x + 5 * u, y + 5.6 * u, x + 5 * u, y + 6.4 * u, 1.3 * u),
                      circle(x + 5 * u, y + 8 * u, 0.8 * u)), WHITE)
    return c


# The products of the "New Cover" chooser, by product id: (kind, spine width, discs, clear).
PRODUCTS = [
    ("cd", 6, 1, False), ("cd", 2, 1, False), ("cd", 8, 2, False), ("cd", 12, 6, False),
    ("pack", 4, 1, False), ("cd", 10, 2, True), ("dvd", 7, 1, True), ("dvd", 9, 4, False),
    ("dvd", 9, 2, False), ("dvd", 9, 1, False), ("dvd", 4, 2, False), ("dvd", 4, 1, False),
    ("dvd", 6, 2, False), ("dvd", 6, 1, False), ("mini", 5, 1, False), ("mini", 2, 1, False),
]


def cover(product):
    """A 64 x 64 product picture on white: the case seen from the front with its spine on the
    left, a disc showing at the right, and one dot per disc it holds."""
    kind, spine, discs, clear = PRODUCTS[product]
    c = Canvas(64, 64, (255, 255, 255, 255))
    if kind == "dvd":
        x0, y0, x1, y1 = 14, 4, 48, 60
    elif kind == "mini":
        x0, y0, x1, y1 = 16, 16, 46, 46
    else:
        x0, y0, x1, y1 = 8, 10, 54, 54
    tint = DVD if kind == "dvd" else CD
    disc(c, x1 - 2, (y0 + y1) / 2, (y1 - y0) * 0.36, tint)
    c.shape(rect(x0 + 2, y0 + 2, x1 + 2, y1 + 2, 2), (0, 0, 0, 60))
    body = (200, 214, 232, 150) if clear else ((30, 32, 40) if kind == "dvd" else (226, 230, 238))
    c.shape(rect(x0, y0, x1, y1, 2), body)
    c.shape(rect(x0 + spine + 2, y0 + 3, x1 - 3, y1 - 3, 1),
            lambda x, y: mix((70, 110, 200), (230, 120, 60), (x - x0) / (x1 - x0) * 0.7 + (y - y0) / (y1 - y0) * 0.3))
    if kind == "pack":
        c.shape(rect(x0 + spine + 8, y0 + 10, x1 - 9, y1 - 10, 1), (246, 240, 226))
    c.shape(rect(x0, y0, x0 + spine, y1, 1), mix(body[:3], (0, 0, 0), 0.25))
    for i in range(discs):
        c.shape(circle(x0 + spine + 6 + i * 5, y1 - 7, 1.6), WHITE)
    return c


def covers():
    """All 16 product pictures side by side, product id = picture index."""
    strip = Canvas(64 * 16, 64, (255, 255, 255, 255))
    for product in range(16):
        picture = cover(product)
        for y in range(64):
            for x in range(64):
                strip.px[y * strip.width + product * 64 + x] = list(picture.px[y * 64 + x])
    return strip


def main():
    logo().save_png(os.path.join(HERE, "FALTIS_LOGO.png"))
    covers().save_png(os.path.join(HERE, "faltis", "covers.png"))
    box = os.path.join(HERE, "faltis", "box")
    os.makedirs(box, exist_ok=True)
    for kind in ("warning", "error", "information", "confirmation"):
        sign(kind).save_png(os.path.join(box, kind + ".png"))


if __name__ == "__main__":
    main()
