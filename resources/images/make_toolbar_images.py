#!/usr/bin/env python3
"""Draws the document window's toolbar images at 1x and 2x as PNG files.

Run from anywhere: python3 make_toolbar_images.py [output folder]. Shapes and
rendering come from make_images.py; every image is 24 x 24 points.
"""
import os
import sys

from make_images import BLUE, DARK, SLATE, WHITE, d_box, d_circle, d_ring, d_segment, d_union, render, write_png

S = 24.0


def d_minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def d_polyline(points, w):
    return d_union(*[d_segment(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], w)
                     for i in range(len(points) - 1)])


def plus(cx, cy, r, w, colour):
    return (d_union(d_segment(cx - r, cy, cx + r, cy, w), d_segment(cx, cy - r, cx, cy + r, w)), colour, 1.0)


def badge(cx, cy):
    # A round blue badge with a white plus: "add".
    return [(d_circle(cx, cy, 5.2), WHITE, 1.0), (d_circle(cx, cy, 4.4), BLUE, 1.0), plus(cx, cy, 2.4, 1.5, WHITE)]


def paper_plus():
    sheet = d_box(4.0, 2.5, 17.0, 21.5, 1.6)
    return S, S, [
        (sheet, SLATE, 1.0),
        (d_box(5.4, 3.9, 15.6, 20.1, 0.8), WHITE, 1.0),
        (d_union(d_segment(7.5, 8.0, 13.5, 8.0, 1.2), d_segment(7.5, 11.0, 13.5, 11.0, 1.2),
                 d_segment(7.5, 14.0, 11.0, 14.0, 1.2)), SLATE, 1.0),
    ] + badge(17.5, 17.5)


def add_item():
    return S, S, [
        (d_box(2.0, 7.0, 18.0, 14.0, 3.5), DARK, 1.0),
        (d_box(3.2, 8.2, 16.8, 12.8, 2.3), BLUE, 1.0),
    ] + badge(18.0, 17.0)


def dependency():
    return S, S, [
        (d_box(1.5, 3.5, 11.0, 9.0, 2.7), BLUE, 1.0),
        (d_box(13.0, 15.0, 22.5, 20.5, 2.7), BLUE, 1.0),
        (d_polyline([(11.0, 6.25), (15.5, 6.25), (15.5, 13.0)], 1.5), SLATE, 1.0),
        (d_union(d_segment(13.0, 10.6, 15.5, 13.6, 1.5), d_segment(18.0, 10.6, 15.5, 13.6, 1.5)), SLATE, 1.0),
    ]


def arrow(mirror):
    # A curved arrow: over the top from right to left, its head pointing down.
    def mx(x):
        return S - x if mirror else x
    top_half = d_minus(d_ring(12.0, 13.0, 6.5, 1.9), d_box(0.0, 13.0, S, S))
    tail = d_segment(mx(18.5), 13.0, mx(18.5), 18.5, 1.9)
    head = d_union(d_segment(mx(5.5), 16.2, mx(2.2), 11.6, 1.9), d_segment(mx(5.5), 16.2, mx(8.8), 11.6, 1.9))
    return S, S, [(d_union(top_half, tail, head), SLATE, 1.0)]


def undo():
    return arrow(False)


def redo():
    return arrow(True)


def feedback():
    bubble = d_union(d_box(2.5, 4.0, 21.5, 16.5, 3.5), d_polyline([(6.5, 16.0), (5.5, 21.0), (11.0, 16.0)], 2.2))
    return S, S, [
        (bubble, SLATE, 1.0),
        (d_box(4.0, 5.5, 20.0, 15.0, 2.3), WHITE, 1.0),
        (d_union(d_circle(8.0, 10.3, 1.3), d_circle(12.0, 10.3, 1.3), d_circle(16.0, 10.3, 1.3)), BLUE, 1.0),
    ]


def add_backlog():
    return S, S, [
        (d_box(2.5, 3.0, 15.5, 7.5, 1.5), SLATE, 1.0),
        (d_box(2.5, 9.5, 15.5, 14.0, 1.5), SLATE, 1.0),
        (d_box(2.5, 16.0, 11.5, 20.5, 1.5), SLATE, 1.0),
    ] + badge(17.5, 17.5)


def fullscreen():
    corners = []
    for (x, y, dx, dy) in ((3.0, 3.0, 1, 1), (21.0, 3.0, -1, 1), (3.0, 21.0, 1, -1), (21.0, 21.0, -1, -1)):
        corners.append(d_polyline([(x + 6.0 * dx, y), (x, y), (x, y + 6.0 * dy)], 2.0))
    return S, S, [
        (d_union(*corners), SLATE, 1.0),
        (d_box(8.0, 9.0, 16.0, 15.0, 1.0), BLUE, 1.0),
    ]


def edit_panel():
    return S, S, [
        (d_box(2.0, 3.5, 22.0, 20.5, 2.0), SLATE, 1.0),
        (d_box(3.4, 4.9, 14.0, 19.1, 0.8), WHITE, 1.0),
        (d_box(15.2, 4.9, 20.6, 19.1, 0.8), BLUE, 1.0),
        (d_union(d_segment(16.5, 8.0, 19.3, 8.0, 1.1), d_segment(16.5, 11.0, 19.3, 11.0, 1.1),
                 d_segment(16.5, 14.0, 19.3, 14.0, 1.1)), WHITE, 1.0),
    ]


def print_image():
    return S, S, [
        (d_box(6.5, 2.5, 17.5, 9.0, 0.8), SLATE, 1.0),
        (d_box(7.7, 3.7, 16.3, 9.0, 0.4), WHITE, 1.0),
        (d_box(2.0, 8.0, 22.0, 17.5, 2.2), SLATE, 1.0),
        (d_circle(18.5, 11.0, 1.0), BLUE, 1.0),
        (d_box(6.5, 13.5, 17.5, 21.5, 0.8), SLATE, 1.0),
        (d_box(7.7, 14.7, 16.3, 20.3, 0.4), WHITE, 1.0),
        (d_union(d_segment(9.0, 16.5, 15.0, 16.5, 1.0), d_segment(9.0, 18.5, 13.0, 18.5, 1.0)), SLATE, 1.0),
    ]


IMAGES = {"paperPlus": paper_plus, "addItem": add_item, "dependency": dependency, "undo": undo, "redo": redo,
          "feedBack": feedback, "addBacklog": add_backlog, "fullscreen": fullscreen, "edithPanel": edit_panel,
          "print": print_image}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, make in IMAGES.items():
        w, h, layers = make()
        for scale, suffix in ((1, ""), (2, "@2x")):
            pw, ph, raw = render(w, h, scale, layers)
            write_png(os.path.join(out, name + suffix + ".png"), pw, ph, raw)


if __name__ == "__main__":
    main()
