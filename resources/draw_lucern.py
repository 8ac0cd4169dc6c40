#!/usr/bin/env python3
"""Draws the image view control's toolbox picture with the drawing helpers of brennor/draw.py:
python3 draw_lucern.py

Writes, beside this script, ZORBLUCERN_TOOLBOX.bmp: 16 x 16 over the key colour (192, 192, 192),
as container toolboxes show controls: a framed landscape (sky, sun, hill) with a tracked box and
one of its handles. Running it again gives the same bytes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "brennor"))
from draw import Canvas, circle, polygon, rect  # noqa: E402
from draw_kyt import save_bmp  # noqa: E402


def toolbox():
    c = Canvas(16, 16)
    c.shape(rect(0, 1, 16, 15), (70, 70, 80))  # the view's frame
    c.shape(rect(1, 2, 15, 14), lambda x, y: (90 + int(8 * y), 150 + int(6 * y), 235))  # sky
    c.shape(circle(11.5, 5, 2), (250, 210, 60))
    c.shape(polygon([(1, 14), (1, 10), (5, 7.5), (9, 10), (12, 9), (15, 11), (15, 14)]), (60, 150, 70))
    for x in range(3, 10, 2):  # the tracked box, dotted
        c.shape(rect(x, 4, x + 1, 5), (0, 0, 0))
        c.shape(rect(x, 11, x + 1, 12), (0, 0, 0))
    for y in range(6, 11, 2):
        c.shape(rect(3, y, 4, y + 1), (0, 0, 0))
        c.shape(rect(9, y, 10, y + 1), (0, 0, 0))
    c.shape(rect(8, 10, 11, 13), (255, 255, 255))  # a handle
    c.shape(rect(9, 11, 10, 12), (0, 0, 0))
    return c


def main():
    save_bmp(toolbox(), os.path.join(HERE, "ZORBLUCERN_TOOLBOX.bmp"), back=(192, 192, 192))


if __name__ == "__main__":
    main()
