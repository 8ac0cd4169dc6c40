#!/usr/bin/env python3
"""Draws the main skin's pictures (PNG, standard library only): python3 draw.py [FOLDER].

The pictures are ours and made only here, so running this again gives the same files. Each
picture's layout is what skin.ini's rectangles and points describe.
"""
import math
import os
import struct
import sys
import zlib


class Picture:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [list(fill) for _ in range(width * height)]

    def put(self, x, y, rgba):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(rgba)

    def blend(self, x, y, rgb, alpha):
        if not (0 <= x < self.width and 0 <= y < self.height) or alpha <= 0:
            return
        p = self.pixels[y * self.width + x]
        a = alpha / 255.0
        out_a = a + p[3] / 255.0 * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = round((rgb[i] * a + p[i] * (p[3] / 255.0) * (1 - a)) / out_a)
        p[3] = round(out_a * 255)

    def rect(self, x0, y0, x1, y1, rgb, alpha=255):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.blend(x, y, rgb, alpha)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            rgb = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            for x in range(x0, x1):
                self.put(x, y, rgb + (255,))

    def frame(self, x0, y0, x1, y1, rgb, alpha=255):
        self.rect(x0, y0, x1, y0 + 1, rgb, alpha)
        self.rect(x0, y1 - 1, x1, y1, rgb, alpha)
        self.rect(x0, y0 + 1, x0 + 1, y1 - 1, rgb, alpha)
        self.rect(x1 - 1, y0 + 1, x1, y1 - 1, rgb, alpha)

    def rounded(self, x0, y0, x1, y1, radius, top, bottom, border):
        """A filled rounded box with a one-pixel border, anti-aliased at the corners."""
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            fill = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            for x in range(x0, x1):
                cx = min(max(x + 0.5, x0 + radius), x1 - radius)
                cy = min(max(y + 0.5, y0 + radius), y1 - radius)
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cover = max(0.0, min(1.0, radius - d + 0.5)) if radius else 1.0
                if cover <= 0:
                    continue
                inner = max(0.0, min(1.0, radius - 1 - d + 0.5)) if radius else 1.0
                on_edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
                colour = fill if inner >= 1 and not on_edge else border
                self.blend(x, y, colour, round(cover * 255))

    def disc(self, cx, cy, r, rgb, alpha=255):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cover = max(0.0, min(1.0, r - d + 0.5))
                self.blend(x, y, rgb, round(cover * alpha))

    def line(self, points, rgb, width=1.6):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            steps = int(max(abs(bx - ax), abs(by - ay)) * 4) + 1
            for s in range(steps + 1):
                t = s / steps
                self.disc(ax + (bx - ax) * t, ay + (by - ay) * t, width / 2, rgb, 90)

    def save(self, path):
        raw = b"".join(b"\0" + bytes(v for p in self.pixels[y * self.width:(y + 1) * self.width] for v in p)
                       for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


# The palette: slate caption and frame, light faces, a blue accent.
SLATE_TOP, SLATE_BOTTOM, SLATE_EDGE = (58, 74, 102), (38, 50, 72), (24, 32, 48)
FACE_TOP, FACE_BOTTOM, FACE_EDGE = (250, 251, 253), (226, 231, 239), (138, 152, 178)
HOT_TOP, HOT_BOTTOM, HOT_EDGE = (236, 244, 255), (199, 220, 250), (74, 128, 204)
DOWN_TOP, DOWN_BOTTOM, DOWN_EDGE = (188, 208, 238), (214, 228, 248), (52, 98, 170)
OFF_TOP, OFF_BOTTOM, OFF_EDGE = (240, 240, 240), (232, 232, 232), (190, 190, 190)
CLIENT = (236, 239, 244)
ACCENT = (46, 110, 200)
STATES = [(FACE_TOP, FACE_BOTTOM, FACE_EDGE), (HOT_TOP, HOT_BOTTOM, HOT_EDGE),
          (DOWN_TOP, DOWN_BOTTOM, DOWN_EDGE), (OFF_TOP, OFF_BOTTOM, OFF_EDGE)]


def form():
    # Frame 100 x 90 (caption 28, borders 5), then the caption buttons: rows close, maximise,
    # restore, minimise; columns normal, hot, pressed; 20 x 20 each from x 100.
    p = Picture(160, 90)
    p.vgradient(0, 0, 100, 28, SLATE_TOP, SLATE_BOTTOM)
    p.rect(0, 28, 100, 90, SLATE_BOTTOM)
    p.rect(5, 28, 95, 85, CLIENT)
    p.frame(0, 0, 100, 90, SLATE_EDGE)
    p.frame(4, 27, 96, 86, SLATE_EDGE)
    p.rect(1, 1, 99, 2, (96, 112, 140))
    glyph = (226, 232, 242)
    for row in range(4):
        for col in range(3):
            x, y = 100 + col * 20, row * 20
            if col == 1:
                p.rounded(x + 1, y + 1, x + 19, y + 19, 3, (200, 72, 64) if row == 0 else (90, 110, 146),
                          (170, 50, 44) if row == 0 else (70, 88, 122), (40, 50, 70))
            elif col == 2:
                p.rounded(x + 1, y + 1, x + 19, y + 19, 3, (140, 40, 34) if row == 0 else (32, 44, 66),
                          (160, 50, 44) if row == 0 else (44, 58, 84), (20, 26, 40))
            if row == 0:
                p.line([(x + 6, y + 6), (x + 14, y + 14)], glyph)
                p.line([(x + 14, y + 6), (x + 6, y + 14)], glyph)
            elif row == 1:
                p.frame(x + 5, y + 5, x + 15, y + 15, glyph)
                p.rect(x + 5, y + 6, x + 15, y + 7, glyph)
            elif row == 2:
                p.frame(x + 7, y + 4, x + 16, y + 12, glyph)
                p.rect(x + 4, y + 8, x + 13, y + 16, SLATE_BOTTOM if col == 0 else (0, 0, 0), 0)
                p.frame(x + 4, y + 8, x + 13, y + 16, glyph)
            else:
                p.rect(x + 5, y + 13, x + 15, y + 15, glyph)
    return p


def tiles(width, height, count, radius, states=STATES, flat=False):
    p = Picture(width * count, height)
    for i in range(count):
        top, bottom, edge = states[i]
        if flat and i == 0:
            continue  # a flat button shows no face until the mouse is on it
        p.rounded(i * width, 0, (i + 1) * width, height, radius, top, bottom, edge)
    return p


def checkradio():
    # Row 0 check box marks, row 1 radio marks, 13 x 13: checked, unchecked, hot checked, hot
    # unchecked, disabled checked, disabled unchecked.
    p = Picture(78, 26)
    looks = [STATES[0], STATES[0], STATES[1], STATES[1], STATES[3], STATES[3]]
    for i, (top, bottom, edge) in enumerate(looks):
        x = i * 13
        checked = i % 2 == 0
        mark = (150, 150, 150) if i >= 4 else ACCENT
        p.rounded(x, 0, x + 13, 13, 2, top, bottom, edge)
        if checked:
            p.line([(x + 3, 6.5), (x + 5.5, 9.5), (x + 10, 3.5)], mark, 2.0)
        p.disc(x + 6.5, 19.5, 6.3, edge)
        p.disc(x + 6.5, 19.5, 5.3, bottom)
        if checked:
            p.disc(x + 6.5, 19.5, 2.8, mark)
    return p


def panel():
    p = Picture(24, 24)
    p.rounded(0, 0, 24, 24, 3, (246, 248, 251), (238, 241, 246), (176, 188, 208))
    return p


def edit():
    # Frame normal (0..24) and focused (24..48), 24 x 22; the drop-down button in normal, hot,
    # pressed and disabled looks, 17 x 22 each from x 48.
    p = Picture(116, 22)
    p.rect(0, 0, 24, 22, (255, 255, 255))
    p.frame(0, 0, 24, 22, FACE_EDGE)
    p.rect(24, 0, 48, 22, (255, 255, 255))
    p.frame(24, 0, 48, 22, HOT_EDGE)
    for i, (top, bottom, edge) in enumerate(STATES):
        x = 48 + i * 17
        p.vgradient(x, 0, x + 17, 22, top, bottom)
        p.frame(x, 0, x + 17, 22, edge)
        arrow = (150, 150, 150) if i == 3 else (60, 72, 96)
        for row in range(4):
            p.rect(x + 5 + row, 9 + row, x + 12 - row, 10 + row, arrow)
    return p


def scrollbar(vertical):
    # Track (0,0)-(16,16); the first and the last arrow button at y 16 and 32, the thumb at
    # y 48, in normal, hot and pressed looks (x 0, 16, 32).
    p = Picture(48, 64)
    p.rect(0, 0, 16, 16, (232, 236, 242))
    p.rect(0, 0, 1, 16, (214, 220, 230)) if vertical else p.rect(0, 0, 16, 1, (214, 220, 230))
    for i in range(3):
        top, bottom, edge = STATES[i]
        for row, direction in ((1, -1), (2, 1)):
            x, y = i * 16, row * 16
            p.rounded(x, y, x + 16, y + 16, 2, top, bottom, edge)
            for k in range(4):
                a, b = 4 + k, 12 - k
                pos = 9 - k if direction == -1 else 6 + k
                if vertical:
                    p.rect(x + a, y + pos, x + b, y + pos + 1, (60, 72, 96))
                else:
                    p.rect(x + pos, y + a, x + pos + 1, y + b, (60, 72, 96))
        x, y = i * 16, 48
        thumb = [(196, 206, 222), (160, 184, 220), (120, 150, 200)][i]
        p.rounded(x + 1, y + 1, x + 15, y + 15, 4, thumb, thumb, [(150, 164, 190), HOT_EDGE, DOWN_EDGE][i])
    return p


def trackbar():
    # Track 40 x 20, then the thumb 11 x 20 in normal, hot and disabled looks.
    p = Picture(73, 20)
    p.rounded(0, 8, 40, 13, 2, (200, 208, 222), (220, 226, 236), (150, 164, 190))
    for i, state in enumerate((0, 1, 3)):
        top, bottom, edge = STATES[state]
        p.rounded(40 + i * 11, 1, 51 + i * 11, 19, 3, top, bottom, edge)
    return p


def gauge():
    p = Picture(48, 16)
    p.rounded(0, 0, 24, 16, 3, (232, 236, 242), (246, 248, 251), (160, 172, 194))
    p.rounded(24, 0, 48, 16, 3, (120, 176, 240), (46, 110, 200), (40, 90, 170))
    return p


def popupmenu():
    # Background 24 x 24, the hot item 24 x 20 at x 24, the separator 24 x 4 at x 48.
    p = Picture(72, 24)
    p.rounded(0, 0, 24, 24, 2, (252, 253, 255), (244, 246, 250), (150, 164, 190))
    p.rounded(24, 0, 48, 20, 3, (96, 150, 226), (60, 118, 206), (46, 96, 176))
    p.rect(48, 1, 72, 2, (200, 208, 222))
    p.rect(48, 2, 72, 3, (255, 255, 255))
    return p


def splitter():
    # Bar 6 x 24, gripper 4 x 16 at x 6.
    p = Picture(10, 24)
    p.rect(0, 0, 6, 24, (222, 227, 236))
    for y in range(2, 16, 4):
        p.disc(8, y + 1, 1.2, (120, 134, 160))
    return p


def scrollbox():
    p = Picture(24, 24)
    p.rect(0, 0, 24, 24, (255, 255, 255))
    p.frame(0, 0, 24, 24, (160, 172, 194))
    return p


def shadow(visible):
    # 195 x 213: the colour picture is black, the alpha picture's blue byte the shadow's
    # strength: 255 where the form stands (a 33 margin), falling off outside it.
    colour = Picture(195, 213, (0, 0, 0, 255))
    alpha = Picture(195, 213, (0, 0, 0, 255))
    for y in range(213):
        for x in range(195):
            dx = max(33 - x, 0, x - (195 - 33 - 1))
            dy = max(33 - y, 0, y - (213 - 33 - 1))
            if dx == 0 and dy == 0:
                a = 255
            elif visible:
                d = math.hypot(dx, dy) - 2  # a little offset below and right
                a = round(110 * max(0.0, 1 - d / 30.0) ** 2)
            else:
                a = 0
            alpha.put(x, y, (a, a, a, 255))
    return colour, alpha


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    pictures = {
        "form.png": form(),
        "button.png": tiles(24, 24, 4, 4),
        "checkradio.png": checkradio(),
        "panel.png": panel(),
        "edit.png": edit(),
        "vscrollbar.png": scrollbar(True),
        "hscrollbar.png": scrollbar(False),
        "trackbar.png": trackbar(),
        "gauge.png": gauge(),
        "popupmenu.png": popupmenu(),
        "splitter.png": splitter(),
        "speedbutton.png": tiles(24, 24, 4, 3, flat=True),
        "header.png": tiles(24, 20, 4, 0),
        "scrollbox.png": scrollbox(),
    }
    pictures["shadow_colour.png"], pictures["shadow_alpha.png"] = shadow(True)
    pictures["noshadow_colour.png"], pictures["noshadow_alpha.png"] = shadow(False)
    for name, picture in pictures.items():
        picture.save(os.path.join(folder, name))


if __name__ == "__main__":
    main()
