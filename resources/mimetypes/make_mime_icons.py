#!/usr/bin/env python3
"""Draws the icons file managers show for our document and template files,
as PNG files for the hicolor theme's "mimetypes" context at every usual
size.

Run from anywhere: python3 make_mime_icons.py [output folder]. It writes
SIZExSIZE/application-x-tavrel-{document,template}.png. Both icons are a
page with a folded corner holding a small timeline: day columns and three
bars, the first two joined by a dependency. The template draws its page
edge dashed and its bars as outlines, waiting to be filled in. The shapes
come from the canvas images' generator, on a 64-unit grid.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "images"))
from make_images import d_box, d_segment, d_union, render, write_png  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
EDGE = (138, 138, 138)
PAPER = (255, 255, 255)
FOLD = (226, 226, 226)
COLUMN = (222, 222, 222)
LINK = (100, 100, 100)
BARS = [  # x, y, width, colour
    (13, 21, 17, (30, 175, 247)),
    (34, 32, 17, (245, 166, 35)),
    (18, 43, 24, (126, 211, 33)),
]
BAR_HEIGHT = 7.0
L, T, R, B = 8.0, 4.0, 56.0, 60.0
CORNER = 12.0


def d_page(inset=0.0):
    box = d_box(L + inset, T + inset, R - inset, B - inset, 2.5)
    return lambda x, y: max(box(x, y), d_cut(x, y) + inset)


def d_cut(x, y):
    # Outside the page beyond the fold's diagonal, x - y = R - CORNER - T.
    return ((x - y) - (R - CORNER - T)) / math.sqrt(2)


def d_fold():
    corner = d_box(R - CORNER, T, R, T + CORNER)
    return lambda x, y: max(corner(x, y), -d_cut(x, y))


def dashed(f, period=4.0):
    # Diagonal gaps through a line make it read as dashes at every size.
    return lambda x, y: max(f(x, y), (((x + y) % period) - period / 2) * 0.5)


def curve(a, b, steps=10):
    (ax, ay), (bx, by) = a, b
    c1, c2 = (bx, ay), (ax, by)
    points = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        points.append((u ** 3 * ax + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t ** 3 * bx,
                       u ** 3 * ay + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t ** 3 * by))
    return d_union(*(d_segment(*points[i], *points[i + 1], 1.3) for i in range(steps)))


def layers(template):
    page = d_page()
    outline = lambda x, y: abs(page(x, y)) - 0.8  # noqa: E731
    fold = d_fold()
    fold_edge = d_union(d_segment(R - CORNER, T, R - CORNER, T + CORNER, 1.4),
                        d_segment(R - CORNER, T + CORNER, R, T + CORNER, 1.4))
    columns = d_union(*(d_segment(x, T + 14, x, B - 6, 1.0) for x in range(16, 52, 8)))
    (ax, ay, aw, _), (bx, by, _, _) = BARS[0], BARS[1]
    half = BAR_HEIGHT / 2
    out = [
        (page, PAPER, 1.0),
        (columns, COLUMN, 1.0),
        (curve((ax + aw, ay + half), (bx, by + half)), LINK, 1.0),
    ]
    for x, y, w, colour in BARS:
        bar = d_box(x, y, x + w, y + BAR_HEIGHT, half)
        out.append(((lambda f: lambda px, py: abs(f(px, py)) - 0.8)(bar) if template else bar, colour, 1.0))
    out += [
        (fold, FOLD, 1.0),
        (fold_edge, EDGE, 1.0),
        (dashed(outline) if template else outline, EDGE, 1.0),
    ]
    return out


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, template in (("application-x-tavrel-document", False), ("application-x-tavrel-template", True)):
        drawn = layers(template)
        for size in SIZES:
            folder = os.path.join(out, f"{size}x{size}")
            os.makedirs(folder, exist_ok=True)
            pw, ph, raw = render(64, 64, size / 64, drawn)
            write_png(os.path.join(folder, name + ".png"), pw, ph, raw)


if __name__ == "__main__":
    main()
