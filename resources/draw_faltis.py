#!/usr/bin/env python3
"""Draws ZorbFaltis's pictures with the drawing helpers of brennor/draw.py: python3 draw_faltis.py

Writes, beside this script: FALTIS_LOGO.png (473 x 208), the splash: a disc label and a case
insert in the light and colours of ZorbBrennor's pictures, with room at (106, 122) for the caption
the splash prints onto it. Running it again gives the same bytes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "brennor"))
from draw import BD, CD, DVD, FONT, Canvas, disc, mix, rect, ring, text  # noqa: E402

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


def main():
    logo().save_png(os.path.join(HERE, "FALTIS_LOGO.png"))


if __name__ == "__main__":
    main()
