#!/usr/bin/env python3
"""Draws the document view's two cursors: python3 draw.py

Writes ../CURSOR_HAND4.cur (an open hand: the text can be taken) and ../CURSOR_FIST4.cur (the
gripping hand while the text is dragged), 32 x 32 with the hot spot in the palm, with the
shapes and the cursor writer of ../brennor/draw.py. Running it again gives the same bytes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "brennor"))
from draw import Canvas, rect, union  # noqa: E402


def hand(open_fingers):
    """White hand with a black outline: four fingers (long when open), thumb and palm."""
    if open_fingers:
        fingers = [rect(7 + 4 * i, 5 + (i in (0, 3)) * 2, 10.5 + 4 * i, 18, 1.7) for i in range(4)]
        thumb = rect(3, 14, 7.5, 23, 2.2)
    else:
        fingers = [rect(7 + 4 * i, 11, 10.5 + 4 * i, 18, 1.7) for i in range(4)]
        thumb = rect(5, 15, 9, 21, 2)
    palm = rect(6.5, 15, 23, 27, 3.5)
    shape = union(*fingers, thumb, palm)
    c = Canvas(32, 32)
    c.shape(lambda x, y: any(shape(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)), (0, 0, 0))
    c.shape(shape, (255, 255, 255))
    # The creases between the fingers.
    for i in range(1, 4):
        x = 6.75 + 4 * i
        c.shape(rect(x, 11 if open_fingers else 13, x + 0.5, 18), (0, 0, 0))
    return c


def main():
    hand(True).save_cur(os.path.join(HERE, "..", "CURSOR_HAND4.cur"), (15, 16))
    hand(False).save_cur(os.path.join(HERE, "..", "CURSOR_FIST4.cur"), (15, 18))


if __name__ == "__main__":
    main()
