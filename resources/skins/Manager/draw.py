#!/usr/bin/env python3
"""Draws the start window's own skin pictures beside this file: python3 draw.py [FOLDER]

The window is borderless: a thin slate frame, a slate header band (header.png, shown by the
window itself) with the six category tabs and three small caption buttons, and a white card
holding the task buttons. The palette and the drawing primitives are the main skin's.
"""
import os
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Main"))
from draw import (ACCENT, CLIENT, DOWN_EDGE, HOT_BOTTOM, HOT_EDGE, HOT_TOP, SLATE_BOTTOM,  # noqa: E402
                  SLATE_EDGE, SLATE_TOP, Picture)

HEADER_WIDTH, HEADER_HEIGHT = 626, 128
TAB_WIDTH, TAB_HEIGHT = 100, 72
TASK_WIDTH, TASK_HEIGHT = 170, 40
SMALL = 22


def frame():
    # 40 x 40, two pixels of slate around a client that the window paints.
    p = Picture(40, 40)
    p.rect(0, 0, 40, 40, SLATE_BOTTOM)
    p.frame(0, 0, 40, 40, SLATE_EDGE)
    p.rect(2, 2, 38, 38, CLIENT)
    return p


def header():
    p = Picture(HEADER_WIDTH, HEADER_HEIGHT)
    p.vgradient(0, 0, HEADER_WIDTH, HEADER_HEIGHT, SLATE_TOP, SLATE_BOTTOM)
    # The rings of a disc, faint, behind the caption buttons.
    for r, alpha in ((120, 18), (96, 14), (40, 22), (14, 30)):
        p.disc(HEADER_WIDTH - 150, -30, r, ACCENT, alpha)
    p.rect(0, HEADER_HEIGHT - 1, HEADER_WIDTH, HEADER_HEIGHT, SLATE_EDGE)
    return p


def tabs():
    # Columns: normal, hot, pressed (the chosen category), disabled. Normal and disabled are
    # see-through: the band shows.
    p = Picture(TAB_WIDTH * 4, TAB_HEIGHT)
    for state in range(4):
        x = state * TAB_WIDTH
        if state == 1:
            p.rounded(x + 2, 4, x + TAB_WIDTH - 2, TAB_HEIGHT + 6, 6, (84, 104, 138), (62, 80, 110), (96, 118, 156))
        elif state == 2:
            p.rounded(x + 2, 4, x + TAB_WIDTH - 2, TAB_HEIGHT + 6, 6, (252, 253, 255), CLIENT, (160, 172, 194))
            p.rect(x + 10, 4, x + TAB_WIDTH - 10, 7, ACCENT)
    return p


def task_buttons():
    # Columns: normal (no face: the buttons are flat), hot, pressed, disabled.
    p = Picture(TASK_WIDTH * 4, TASK_HEIGHT)
    looks = [None, (HOT_TOP, HOT_BOTTOM, HOT_EDGE), (HOT_BOTTOM, HOT_TOP, DOWN_EDGE), None]
    for state, look in enumerate(looks):
        if look:
            x = state * TASK_WIDTH
            p.rounded(x, 0, x + TASK_WIDTH, TASK_HEIGHT, 5, *look)
    return p


def panel():
    # A white card with a soft border, 40 x 40 around corners of 8.
    p = Picture(40, 40)
    p.rounded(0, 0, 40, 40, 8, (255, 255, 255), (250, 251, 253), (196, 204, 220))
    return p


def small_buttons():
    # Rows help, minimise, close; columns normal, hot, pressed, disabled.
    p = Picture(SMALL * 4, SMALL * 3)
    glyph = (226, 232, 242)
    for row in range(3):
        for col in range(4):
            x, y = col * SMALL, row * SMALL
            p.vgradient(x, y, x + SMALL, y + SMALL, SLATE_TOP, SLATE_TOP)
            if col in (1, 2):
                hot = (200, 72, 64) if row == 2 else (90, 110, 146)
                down = (140, 40, 34) if row == 2 else (32, 44, 66)
                fill = hot if col == 1 else down
                p.rounded(x + 1, y + 1, x + SMALL - 1, y + SMALL - 1, 3, fill, fill, (40, 50, 70))
            colour = glyph if col != 3 else (130, 140, 160)
            if row == 0:  # a question mark
                p.line([(x + 8, y + 8), (x + 9, y + 6), (x + 13, y + 6), (x + 14, y + 8), (x + 11, y + 11),
                        (x + 11, y + 13)], colour)
                p.disc(x + 11, y + 16, 1.1, colour)
            elif row == 1:
                p.rect(x + 6, y + 14, x + 16, y + 16, colour)
            else:
                p.line([(x + 7, y + 7), (x + 15, y + 15)], colour)
                p.line([(x + 15, y + 7), (x + 7, y + 15)], colour)
    return p


def colour(rgb):
    return rgb[0] | rgb[1] << 8 | rgb[2] << 16


def section(name, picture, rect, corners, client, extra=()):
    x0, y0, x1, y1 = rect
    (l, t), (r, b) = corners
    lines = [f"[{name}]", f"pictureindex={picture}", "maskpictureindex=-1", "cursorindex=-1",
             f"skinrect={x0},{y0},{x1},{y1}", f"lefttoppoint={l},{t}", f"righttoppoint={r},{t}",
             f"leftbottompoint={l},{b}", f"rightbottompoint={r},{b}", "clientrect=" + ",".join(map(str, client)),
             "leftstretch=1", "topstretch=1", "rightstretch=1", "bottomstretch=1", "stretcheffect=0", "stretchtype=0"]
    return "\n".join(lines + list(extra)) + "\n"


def button_section(name, picture, width, height, row, corner, fonts):
    y = row * height
    normal, hot, down, disabled, size, style = fonts
    extra = ["fontname=Tahoma", f"fontheight={size}", f"fontstyle={style}", f"fontcolor={normal}",
             f"activefontcolor={hot}", f"downfontcolor={down}", f"disabledfontcolor={disabled}"]
    extra += [f"{key}={width * i},{y},{width * (i + 1)},{y + height}"
              for i, key in ((1, "activeskinrect"), (2, "downskinrect"), (3, "disabledskinrect"))]
    return section(name, picture, (0, y, width, y + height), ((corner, y + corner), (width - corner, y + height - corner)),
                   (corner, y + corner, width - corner, y + height - corner), extra)


def skin_ini():
    pictures = ["frame.png", "header.png", "tabs.png", "taskbutton.png", "panel.png", "smallbuttons.png"]
    white, slate, grey = colour((255, 255, 255)), colour(SLATE_BOTTOM), colour((140, 150, 166))
    controls = [("form", "form"), ("headerpanel", "panel"), ("taskspanel", "panel")]
    controls += [(f"categorybutton{n}", "button") for n in range(1, 7)]
    controls += [(f"taskbutton{n}", "speedbutton") for n in range(1, 4)]
    controls += [("helpbutton", "button"), ("minbutton", "button"), ("closebutton", "button")]
    out = ["; The start window's own skin; draw.py beside this file draws the pictures and writes this file.",
           "[PICTURES]", f"count={len(pictures)}"] + [f"{i}={name}" for i, name in enumerate(pictures)]
    out += ["", "[SKINCOLORS]"] + [f"{key}={value}" for key, value in (
        ("cBtnFace", colour(CLIENT)), ("cBtnText", 0), ("cWindow", white), ("cWindowText", 0),
        ("cHighLight", colour(ACCENT)), ("cHighLightText", white), ("cBtnHighLight", white),
        ("cBtnShadow", colour((176, 176, 176))), ("c3DDkShadow", colour(SLATE_EDGE)))]
    out += ["", "[SKINCONTROLS]", f"count={len(controls)}"] + [f"{i}={n}:{t}" for i, (n, t) in enumerate(controls)]
    out.append("")
    text = "\n".join(out) + "\n"
    text += section("form", 0, (0, 0, 40, 40), ((2, 2), (38, 38)), (2, 2, 38, 38), [
        "captionfontname=Tahoma", "captionfontheight=13", "captionfontstyle=fsbold", f"captionfontcolor={white}",
        f"inactivecaptionfontcolor={white}", "inactiveskinrect=0,0,0,0", "captionleftoffset=0", "buttonstopoffset=0",
        "buttonsrightoffset=0", "buttonsspacing=0"]) + "\n"
    text += section("headerpanel", 1, (0, 0, HEADER_WIDTH, HEADER_HEIGHT), ((8, 8), (HEADER_WIDTH - 8, HEADER_HEIGHT - 8)),
                    (8, 8, HEADER_WIDTH - 8, HEADER_HEIGHT - 8),
                    ["fontname=Tahoma", "fontheight=13", "fontstyle=", f"fontcolor={white}"]) + "\n"
    text += section("taskspanel", 4, (0, 0, 40, 40), ((8, 8), (32, 32)), (8, 8, 32, 32),
                    ["fontname=Tahoma", "fontheight=13", "fontstyle=", "fontcolor=0"]) + "\n"
    for n in range(1, 7):
        text += button_section(f"categorybutton{n}", 2, TAB_WIDTH, TAB_HEIGHT, 0, 8,
                               (white, white, slate, grey, 12, "fsbold")) + "\n"
    for n in range(1, 4):
        text += button_section(f"taskbutton{n}", 3, TASK_WIDTH, TASK_HEIGHT, 0, 6, (0, 0, 0, grey, 13, "")) + "\n"
    for row, name in enumerate(("helpbutton", "minbutton", "closebutton")):
        text += button_section(name, 5, SMALL, SMALL, row, 4, (white, white, white, grey, 13, "")) + "\n"
    return text.rstrip("\n") + "\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    pictures = {
        "frame.png": frame(),
        "header.png": header(),
        "tabs.png": tabs(),
        "taskbutton.png": task_buttons(),
        "panel.png": panel(),
        "smallbuttons.png": small_buttons(),
    }
    for name, picture in pictures.items():
        picture.save(os.path.join(folder, name))
    with open(os.path.join(folder, "skin.ini"), "w", encoding="utf-8", newline="\n") as f:
        f.write(skin_ini())


if __name__ == "__main__":
    main()
