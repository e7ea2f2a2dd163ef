#!/usr/bin/env python3
"""Draws Tovikin's icons: a black cat with yellow eyes seated on a white keyboard, on a rounded
square of warm apricot yellow that is transparent outside its corners.

Writes, beside this script: 32x32.png, 128x128.png, 128x128@2x.png, icon.icns, icon.ico, tray.png
(the tray's 32 x 32 image) and window-icon-32.rgba (the default window icon as raw 32 x 32 RGBA,
row by row, which the build embeds uncompressed). Standard library only; the output is the same on
every run, so the committed images can be checked by drawing them again.

    python3 draw_icons.py [output folder]
"""

import math
import struct
import sys
import zlib
from pathlib import Path

# Colours, RGB.
APRICOT_TOP = (252, 204, 108)
APRICOT_BOTTOM = (243, 172, 68)
FUR = (24, 22, 27)
EAR_INSIDE = (92, 52, 66)
EYE = (255, 212, 46)
PUPIL = (14, 12, 16)
GLINT = (255, 255, 255)
NOSE = (240, 138, 160)
WHISKER = (236, 232, 226)
KEYBOARD_RIM = (160, 104, 40)
KEYBOARD = (252, 251, 247)
KEY = (214, 212, 206)


# Shapes answer whether a point (x right, y down, the icon spans 0..1) lies inside them.
def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def inside(x, y):
        dx = max(abs(x - cx) - hx, 0.0)
        dy = max(abs(y - cy) - hy, 0.0)
        return dx * dx + dy * dy <= radius * radius

    return inside


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)

    return inside


def stroke(points, width):
    """A polyline with round ends and joints."""
    segments = list(zip(points, points[1:]))
    r2 = (width / 2) ** 2

    def inside(x, y):
        for (ax, ay), (bx, by) in segments:
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            px, py = ax + t * dx - x, ay + t * dy - y
            if px * px + py * py <= r2:
                return True
        return False

    return inside


def bezier(p0, p1, p2, steps=16):
    return [
        (
            (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
            (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1],
        )
        for t in (i / steps for i in range(steps + 1))
    ]


def mirrored(points):
    return [(1.0 - x, y) for x, y in points]


def scene(margin):
    """The picture as layers from back to front, inside a square inset by `margin`."""

    def at(x, y):
        return margin + x * (1 - 2 * margin), margin + y * (1 - 2 * margin)

    def scaled(value):
        return value * (1 - 2 * margin)

    def pts(points):
        return [at(x, y) for x, y in points]

    def gradient(x, y):
        t = min(max((y - margin) / (1 - 2 * margin), 0.0), 1.0)
        return tuple(round(a + (b - a) * t) for a, b in zip(APRICOT_TOP, APRICOT_BOTTOM))

    layers = []

    def add(shape, colour):
        layers.append((shape, colour if callable(colour) else (lambda x, y, c=colour: c)))

    def add_ellipse(cx, cy, rx, ry, colour):
        add(ellipse(*at(cx, cy), scaled(rx), scaled(ry)), colour)

    def add_rect(x0, y0, x1, y1, radius, colour):
        add(rounded_rect(*at(x0, y0), *at(x1, y1), scaled(radius)), colour)

    add_rect(0, 0, 1, 1, 0.22, gradient)
    # Tail: rises behind the keyboard on the right and curls over.
    add(stroke(pts(bezier((0.66, 0.66), (0.95, 0.66), (0.86, 0.36))), scaled(0.075)), FUR)
    add(stroke(pts(bezier((0.86, 0.36), (0.83, 0.27), (0.76, 0.30), 6)), scaled(0.075)), FUR)
    # Body and head.
    add_ellipse(0.5, 0.66, 0.25, 0.2, FUR)
    for ear in ([(0.28, 0.36), (0.31, 0.09), (0.48, 0.22)],):
        add(triangle(*pts(ear)), FUR)
        add(triangle(*pts(mirrored(ear))), FUR)
    for inner in ([(0.32, 0.30), (0.335, 0.16), (0.43, 0.235)],):
        add(triangle(*pts(inner)), EAR_INSIDE)
        add(triangle(*pts(mirrored(inner))), EAR_INSIDE)
    add_ellipse(0.5, 0.40, 0.235, 0.205, FUR)
    # Eyes, nose and whiskers.
    for side in (-1, 1):
        ex = 0.5 + side * 0.09
        add_ellipse(ex, 0.385, 0.06, 0.068, EYE)
        add_ellipse(ex, 0.39, 0.017, 0.055, PUPIL)
        add_ellipse(ex + 0.022, 0.355, 0.013, 0.013, GLINT)
    add(triangle(*pts([(0.47, 0.47), (0.53, 0.47), (0.5, 0.505)])), NOSE)
    for whisker in ([(0.39, 0.49), (0.17, 0.46)], [(0.39, 0.51), (0.18, 0.535)]):
        add(stroke(pts(whisker), scaled(0.012)), WHISKER)
        add(stroke(pts(mirrored(whisker)), scaled(0.012)), WHISKER)
    # Keyboard with three rows of keys and a space bar.
    add_rect(0.095, 0.665, 0.905, 0.905, 0.05, KEYBOARD_RIM)
    add_rect(0.11, 0.68, 0.89, 0.89, 0.04, KEYBOARD)
    for row in range(3):
        for column in range(8):
            x0 = 0.145 + column * 0.091
            y0 = 0.705 + row * 0.058
            if row == 2 and 2 <= column <= 5:
                continue
            add_rect(x0, y0, x0 + 0.072, y0 + 0.042, 0.01, KEY)
    add_rect(0.145 + 2 * 0.091, 0.821, 0.145 + 5 * 0.091 + 0.072, 0.863, 0.01, KEY)
    # Front paws resting on the keys.
    for side in (-1, 1):
        add_ellipse(0.5 + side * 0.12, 0.70, 0.075, 0.05, FUR)
    return layers


def render(size, margin):
    """RGBA bytes of the picture at `size` pixels, anti-aliased by supersampling."""
    samples = 4 if size <= 128 else 2
    layers = list(reversed(scene(margin)))
    out = bytearray()
    step = 1.0 / (size * samples)
    for py in range(size):
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                y = (py * samples + sy + 0.5) * step
                for sx in range(samples):
                    x = (px * samples + sx + 0.5) * step
                    for shape, colour in layers:
                        if shape(x, y):
                            cr, cg, cb = colour(x, y)
                            r, g, b, a = r + cr, g + cg, b + cb, a + 1
                            break
            n = samples * samples
            # Colour averaged over the covered samples only, so edges do not darken.
            out += bytes((r // a, g // a, b // a, round(255 * a / n)) if a else (0, 0, 0, 0))
    return bytes(out)


def png(size, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    stride = size * 4
    raw = b"".join(b"\x00" + rgba[y * stride : (y + 1) * stride] for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def icns(images):
    # Each entry carries a PNG; the type names the pixel size (and density for the @2x kinds).
    kinds = [
        (b"icp4", 16), (b"icp5", 32), (b"icp6", 64), (b"ic07", 128), (b"ic08", 256),
        (b"ic09", 512), (b"ic11", 32), (b"ic12", 64), (b"ic13", 256), (b"ic14", 512),
    ]
    body = b"".join(kind + struct.pack(">I", 8 + len(images[px])) + images[px] for kind, px in kinds)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def ico(images, sizes):
    # PNG-compressed entries; a width or height of 256 is written as 0.
    offset = 6 + 16 * len(sizes)
    directory, data = b"", b""
    for px in sizes:
        image = images[px]
        directory += struct.pack(
            "<BBBBHHII", px % 256, px % 256, 0, 0, 1, 32, len(image), offset + len(data)
        )
        data += image
    return struct.pack("<HHH", 0, 1, len(sizes)) + directory + data


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    folder.mkdir(parents=True, exist_ok=True)
    app_margin = 0.04
    pixels = {px: render(px, app_margin) for px in (16, 32, 48, 64, 128, 256, 512)}
    images = {px: png(px, rgba) for px, rgba in pixels.items()}
    files = {
        "32x32.png": images[32],
        "128x128.png": images[128],
        "128x128@2x.png": images[256],
        "icon.icns": icns(images),
        "icon.ico": ico(images, [16, 32, 48, 64, 128, 256]),
        # The tray's square fills the whole image: menu bars show it small.
        "tray.png": png(32, render(32, 0.0)),
        "window-icon-32.rgba": pixels[32],
    }
    for name, data in files.items():
        (folder / name).write_bytes(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
