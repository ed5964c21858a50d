#!/usr/bin/env python3
"""Draws the control images at 1x and 2x as PNG files.

Run from anywhere: python3 make_images.py [output folder]. The shapes are
described as signed distance functions in point units, so both scales come
from the same description; every pixel is 4x4 supersampled.
"""
import math
import os
import struct
import sys
import zlib

BLUE = (30, 175, 247)
DARK = (24, 132, 186)
GREY = (150, 150, 150)
WHITE = (255, 255, 255)
SLATE = (62, 62, 65)


def d_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def d_ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2


def d_box(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return f


def d_segment(ax, ay, bx, by, w):
    def f(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - w / 2
    return f


def d_union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def render(width, height, scale, layers):
    """layers: list of (distance function, (r, g, b), opacity), bottom first."""
    pw, ph = int(round(width * scale)), int(round(height * scale))
    n = 4
    rows = []
    for py in range(ph):
        row = bytearray([0])
        for px in range(pw):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / scale
                    y = (py + (sy + 0.5) / n) / scale
                    r = g = b = a = 0.0
                    for f, col, op in layers:
                        if f(x, y) <= 0:
                            la = op
                            r = col[0] * la + r * (1 - la)
                            g = col[1] * la + g * (1 - la)
                            b = col[2] * la + b * (1 - la)
                            a = la + a * (1 - la)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            a = acc[3] / (n * n)
            if a > 0:
                out = [min(255, int(round(c / (n * n) / a))) for c in acc[:3]]
            else:
                out = [0, 0, 0]
            row += bytes(out + [int(round(a * 255))])
        rows.append(bytes(row))
    return pw, ph, b"".join(rows)


def write_png(path, pw, ph, raw):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", pw, ph, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def floating_plus():
    s = 18.0
    c = s / 2
    return s, s, [
        (d_circle(c, c, 8.5), WHITE, 1.0),
        (d_ring(c, c, 7.6, 1.4), BLUE, 1.0),
        (d_union(d_segment(c - 3.8, c, c + 3.8, c, 1.8), d_segment(c, c - 3.8, c, c + 3.8, 1.8)), DARK, 1.0),
    ]


def connector_icon():
    s = 18.0
    c = s / 2
    return s, s, [
        (d_circle(c, c, 8.5), WHITE, 1.0),
        (d_ring(c, c, 7.6, 1.4), BLUE, 1.0),
        (d_circle(c - 3.2, c, 1.9), DARK, 1.0),
        (d_segment(c - 3.2, c, c + 3.4, c, 1.4), DARK, 1.0),
        (d_union(d_segment(c + 1.2, c - 2.4, c + 3.8, c, 1.4), d_segment(c + 1.2, c + 2.4, c + 3.8, c, 1.4)), DARK, 1.0),
    ]


def resize():
    w, h = 6.0, 16.0
    return w, h, [
        (d_box(0.3, 0.3, w - 0.3, h - 0.3, 2.7), GREY, 1.0),
        (d_box(1.2, 1.2, w - 1.2, h - 1.2, 1.8), WHITE, 1.0),
        (d_union(d_segment(2.2, 6.0, 3.8, 6.0, 0.8), d_segment(2.2, 8.0, 3.8, 8.0, 0.8),
                 d_segment(2.2, 10.0, 3.8, 10.0, 0.8)), GREY, 1.0),
    ]


INK = (70, 70, 70)
CLOSE_RED = (210, 70, 60)


def magnifier(sign):
    """Pointer images of the presentation: a lens whose centre is the hot spot."""
    s = 24.0
    c = s / 2
    glyph = []
    if sign in ("+", "-"):
        glyph.append(d_segment(c - 3.5, c, c + 3.5, c, 1.8))
    if sign == "+":
        glyph.append(d_segment(c, c - 3.5, c, c + 3.5, 1.8))
    if sign == "[]":
        glyph.append(d_union(d_segment(c - 4, c - 3, c + 4, c - 3, 1.2), d_segment(c - 4, c + 3, c + 4, c + 3, 1.2),
                             d_segment(c - 4, c - 3, c - 4, c + 3, 1.2), d_segment(c + 4, c - 3, c + 4, c + 3, 1.2)))
    layers = [
        (d_segment(c + 5.5, c + 5.5, s - 1.5, s - 1.5, 4.0), WHITE, 1.0),
        (d_segment(c + 5.8, c + 5.8, s - 2.2, s - 2.2, 2.4), INK, 1.0),
        (d_circle(c, c, 8.6), WHITE, 1.0),
        (d_ring(c, c, 7.4, 1.8), INK, 1.0),
    ]
    layers += [(g, INK, 1.0) for g in glyph]
    return lambda: (s, s, layers)


def panel_button(kind):
    """The presentation panel's buttons: a grey glyph on a clear ground."""
    s = 25.0
    c = s / 2
    if kind == "zoom_in":
        shapes = [d_ring(c - 1.5, c - 1.5, 7.0, 2.0), d_segment(c + 3.5, c + 3.5, c + 9, c + 9, 3.0),
                  d_segment(c - 5, c - 1.5, c + 2, c - 1.5, 2.0), d_segment(c - 1.5, c - 5, c - 1.5, c + 2, 2.0)]
    elif kind == "zoom_out":
        shapes = [d_ring(c - 1.5, c - 1.5, 7.0, 2.0), d_segment(c + 3.5, c + 3.5, c + 9, c + 9, 3.0),
                  d_segment(c - 5, c - 1.5, c + 2, c - 1.5, 2.0)]
    elif kind == "full_screen":
        k = 8.5
        shapes = [d_segment(c - k, c - k, c - 3, c - k, 2.0), d_segment(c - k, c - k, c - k, c - 3, 2.0),
                  d_segment(c + k, c - k, c + 3, c - k, 2.0), d_segment(c + k, c - k, c + k, c - 3, 2.0),
                  d_segment(c - k, c + k, c - 3, c + k, 2.0), d_segment(c - k, c + k, c - k, c + 3, 2.0),
                  d_segment(c + k, c + k, c + 3, c + k, 2.0), d_segment(c + k, c + k, c + k, c + 3, 2.0)]
    else:
        shapes = [d_segment(c - 6, c - 6, c + 6, c + 6, 2.6), d_segment(c - 6, c + 6, c + 6, c - 6, 2.6)]
    return lambda: (s, s, [(d_union(*shapes), INK if kind != "close" else CLOSE_RED, 1.0)])


def minimize_block():
    s = 18.0
    c = s / 2
    return s, s, [
        (d_circle(c, c, 8.0), WHITE, 1.0),
        (d_ring(c, c, 7.2, 1.4), GREY, 1.0),
        (d_segment(c - 3.5, c, c + 3.5, c, 1.8), INK, 1.0),
    ]


RED = (214, 64, 52)


def connector_destroy():
    s = 16.0
    c = s / 2
    return s, s, [
        (d_circle(c, c, 7.6), WHITE, 1.0),
        (d_ring(c, c, 6.8, 1.3), RED, 1.0),
        (d_union(d_segment(c - 2.8, c - 2.8, c + 2.8, c + 2.8, 1.6), d_segment(c - 2.8, c + 2.8, c + 2.8, c - 2.8, 1.6)), RED, 1.0),
    ]


def connection_cursor():
    # The hot spot is the arrow's tip at the top left corner.
    w, h = 24.0, 24.0
    arrow = [(0.0, 0.0), (0.0, 13.0), (3.4, 10.0), (5.8, 15.2), (7.6, 14.4), (5.3, 9.4), (9.6, 9.2)]

    def inside(x, y):
        hit = False
        for i in range(len(arrow)):
            (ax, ay), (bx, by) = arrow[i], arrow[i - 1]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                hit = not hit
        return hit

    def d_arrow(grow):
        edges = [d_segment(arrow[i][0], arrow[i][1], arrow[i - 1][0], arrow[i - 1][1], 2 * grow) for i in range(len(arrow))]
        return lambda x, y: -1.0 if inside(x, y) else min(f(x, y) for f in edges)

    return w, h, [
        (d_arrow(0.9), WHITE, 1.0),
        (lambda x, y: -1.0 if inside(x, y) else 1.0, (0, 0, 0), 1.0),
        (d_circle(16.0, 18.0, 4.2), WHITE, 1.0),
        (d_circle(12.0, 18.0, 2.4), DARK, 1.0),
        (d_segment(12.0, 18.0, 20.0, 18.0, 1.6), DARK, 1.0),
        (d_union(d_segment(17.6, 15.6, 20.4, 18.0, 1.6), d_segment(17.6, 20.4, 20.4, 18.0, 1.6)), DARK, 1.0),
    ]


def slider_pin():
    # A range end of the zoom slider: an upright knob over the track's centre.
    w, h = 16.0, 30.0
    return w, h, [
        (d_box(3.6, 6.6, 12.4, 23.4, 3.6), GREY, 1.0),
        (d_box(4.6, 7.6, 11.4, 22.4, 2.6), WHITE, 1.0),
        (d_segment(8.0, 11.0, 8.0, 19.0, 1.4), SLATE, 1.0),
    ]


def slider_focus():
    # The centre of the zoom slider's range: a round knob with a blue core.
    w, h = 16.0, 30.0
    c = h / 2
    return w, h, [
        (d_circle(8.0, c, 6.6), GREY, 1.0),
        (d_circle(8.0, c, 5.6), WHITE, 1.0),
        (d_circle(8.0, c, 3.0), BLUE, 1.0),
    ]


GOLD = (247, 181, 41)
PALE = (205, 205, 208)


def d_polygon(points):
    def inside(x, y):
        hit = False
        for i in range(len(points)):
            (ax, ay), (bx, by) = points[i], points[i - 1]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                hit = not hit
        return hit
    edges = [(points[i], points[i - 1]) for i in range(len(points))]

    def f(x, y):
        d = min(d_segment(a[0], a[1], b[0], b[1], 0.0)(x, y) for a, b in edges)
        return -d if inside(x, y) else d
    return f


def star_points(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def d_grow(f, by):
    return lambda x, y: f(x, y) - by


def star_active():
    s = 16.0
    star = d_polygon(star_points(8.0, 8.6, 7.6, 3.2))
    return s, s, [(star, (214, 146, 20), 1.0), (d_grow(star, -0.9), GOLD, 1.0)]


def star_passive():
    s = 16.0
    star = d_polygon(star_points(8.0, 8.6, 7.6, 3.2))
    return s, s, [(star, PALE, 1.0), (d_grow(star, -1.1), WHITE, 1.0)]


def star_active_small():
    s = 10.0
    star = d_polygon(star_points(5.0, 5.4, 4.8, 2.0))
    return s, s, [(star, GOLD, 1.0)]


def backlog_edit():
    # A pencil pointing down to the left.
    s = 14.0
    return s, s, [
        (d_segment(4.0, 10.0, 11.0, 3.0, 3.4), SLATE, 1.0),
        (d_segment(4.2, 9.8, 10.8, 3.2, 1.8), WHITE, 1.0),
        (d_polygon([(1.6, 12.4), (2.6, 8.6), (5.4, 11.4)]), SLATE, 1.0),
    ]


def icon_del():
    s = 20.0
    c = s / 2
    return s, s, [
        (d_circle(c, c, 8.0), RED, 1.0),
        (d_segment(c - 4.0, c, c + 4.0, c, 2.0), WHITE, 1.0),
    ]


def empty_preview():
    # The stand-in for a file whose picture cannot be read: a pale page
    # with faint bars, so the tile reads as a document without a picture.
    w, h = 150.0, 112.0
    PALE = (244, 246, 248)
    LINE = (222, 226, 230)
    BAR = (214, 220, 226)
    return w, h, [
        (d_box(0.0, 0.0, w, h), PALE, 1.0),
        (d_union(*[d_segment(x, 10.0, x, h - 6.0, 0.8) for x in (30.0, 60.0, 90.0, 120.0)]), LINE, 1.0),
        (d_box(14.0, 26.0, 70.0, 36.0, 5.0), BAR, 1.0),
        (d_box(52.0, 48.0, 112.0, 58.0, 5.0), BAR, 1.0),
        (d_box(34.0, 70.0, 84.0, 80.0, 5.0), BAR, 1.0),
        (d_box(92.0, 70.0, 136.0, 80.0, 5.0), BAR, 1.0),
    ]


IMAGES = {"floating_plus": floating_plus, "connector_icon": connector_icon, "resize": resize,
          "presentation_zoom_in": magnifier("+"), "presentation_zoom_out": magnifier("-"),
          "presentation_zoom_custom": magnifier("[]"),
          "panel_zoom_in": panel_button("zoom_in"), "panel_zoom_out": panel_button("zoom_out"),
          "panel_full_screen": panel_button("full_screen"), "panel_close": panel_button("close"),
          "minimizeBlockIcon": minimize_block,
          "connector_destroy": connector_destroy, "connection_cursor": connection_cursor,
          "slider_pin": slider_pin, "slider_focus": slider_focus, "empty_preview": empty_preview,
          "starActive": star_active, "starPassive": star_passive, "starActive_small": star_active_small,
          "backlogEdit": backlog_edit, "iconDel": icon_del}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, make in IMAGES.items():
        w, h, layers = make()
        for scale, suffix in ((1, ""), (2, "@2x")):
            pw, ph, raw = render(w, h, scale, layers)
            write_png(os.path.join(out, name + suffix + ".png"), pw, ph, raw)


if __name__ == "__main__":
    main()
