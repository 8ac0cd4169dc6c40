#!/usr/bin/env python3
"""Draws the Kyt dialogs' pictures with the drawing helpers of brennor/draw.py: python3 draw_kyt.py

Writes, beside this script: PIPETTE.cur (32 x 32, the colour dialog's pipette cursor, hot spot at
the tip), KYT_PIPETTE.bmp and KYT_PIPETTE_MASK.bmp (18 x 18, the pipette button's picture and its
mask: white where the picture covers) and KYT_FONTDIALOG.bmp (seven 16 x 16 pictures side by side
over fuchsia, the font dialog's image list: a TrueType face, a raster face, another kind of face,
then bold, italic, underline and strikeout). Running it again gives the same bytes.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "brennor"))
from draw import Canvas, circle, line, polygon, rect, text, union  # noqa: E402


def pipette(c, scale, outline):
    """A dropper lying from the top right to its tip at the bottom left: bulb, collar, glass tube."""
    s = scale
    bulb = circle(13.2 * s, 2.8 * s, 2.4 * s)
    collar = polygon([(9.2 * s, 4.4 * s), (11.6 * s, 2.0 * s), (14.0 * s, 4.4 * s), (11.6 * s, 6.8 * s)])
    tube = line(1.2 * s, 14.8 * s, 11.0 * s, 5.0 * s, 2.6 * s)
    if outline:
        c.shape(union(circle(13.2 * s, 2.8 * s, 3.2 * s), line(0.9 * s, 15.1 * s, 11.0 * s, 5.0 * s, 4.0 * s),
                      polygon([(8.0 * s, 4.4 * s), (11.6 * s, 0.8 * s), (15.2 * s, 4.4 * s), (11.6 * s, 8.0 * s)])),
                (0, 0, 0))
    c.shape(tube, (210, 230, 245))
    c.shape(line(2.2 * s, 13.8 * s, 7.0 * s, 9.0 * s, 1.4 * s), (40, 110, 200))
    c.shape(collar, (90, 90, 100))
    c.shape(bulb, (200, 40, 40))


def font_pictures():
    """The font dialog's seven 16 x 16 pictures in one strip."""
    c = Canvas(7 * 16, 16)
    ink, blue = (30, 30, 40), (40, 90, 180)
    text(c, 1, 1, "T", 2, blue)  # TrueType: two letters T
    text(c, 7, 4, "T", 1.6, (120, 140, 170))
    text(c, 19, 1, "A", 2, (110, 110, 110))  # raster
    c.shape(rect(35, 3, 45, 13), (150, 150, 150))  # any other kind
    text(c, 51, 1, "B", 2, ink)
    text(c, 68, 1, "I", 2, ink)
    text(c, 83, 0, "U", 2, ink)
    c.shape(rect(82, 14, 94, 15), ink)
    text(c, 99, 1, "S", 2, ink)
    c.shape(rect(97, 7.5, 111, 8.5), (200, 30, 30))
    return c


def save_bmp(canvas, path, mask=False, back=(255, 255, 255)):
    """A 24-bit BMP: the picture over white or over the key colour back, or its mask (white where
    it covers)."""
    w, h = canvas.width, canvas.height
    stride = (w * 3 + 3) // 4 * 4
    rows = list(canvas.rows())
    data = b""
    for y in reversed(range(h)):
        row = bytearray()
        for r, g, b, a in rows[y]:
            if mask:
                v = 255 if a >= 128 else 0
                row += bytes((v, v, v))
            elif back != (255, 255, 255):
                # A key colour: no blend into it, or the edges would show it.
                row += bytes((b, g, r) if a >= 96 else back[::-1])
            else:
                k = a / 255.0
                row += bytes(int(round(c * k + 255 * (1 - k))) for c in (b, g, r))
        data += bytes(row) + b"\0" * (stride - len(row))
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + data)


def main():
    button = Canvas(18, 18)
    pipette(button, 1.1, False)
    save_bmp(button, os.path.join(HERE, "KYT_PIPETTE.bmp"))
    save_bmp(button, os.path.join(HERE, "KYT_PIPETTE_MASK.bmp"), mask=True)
    save_bmp(font_pictures(), os.path.join(HERE, "KYT_FONTDIALOG.bmp"), back=(255, 0, 255))
    cursor = Canvas(32, 32)
    pipette(cursor, 1.25, True)
    cursor.save_cur(os.path.join(HERE, "PIPETTE.cur"), (1, 18))


if __name__ == "__main__":
    main()
