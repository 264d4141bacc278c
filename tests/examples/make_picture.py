#!/usr/bin/env python3
"""Writes examples/PICTURE.bmp, the bitmap that examples/PICTURE shows.

    python3 tests/examples/make_picture.py examples/PICTURE.bmp

A sunset of 64 x 48 pixels: a sky from deep blue to orange, a sun, two
ranges of hills and a lake that mirrors the sky, stored as an uncompressed
24-bit BMP (rows bottom first, blue-green-red bytes). It uses nothing but
the standard library, so the same file comes out every time.
"""

import math
import struct
import sys

WIDTH, HEIGHT = 64, 48
HORIZON = 34  # the first row of the lake
SUN_X, SUN_Y, SUN_R = 44, 22, 6


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def sky(y):
    return mix((20, 30, 90), (250, 150, 60), y / (HORIZON - 1))


def far_hill(x):
    """The first row of the far hills in column x."""
    return 25 + round(3 * math.sin(x / 6) + 1.5 * math.sin(x / 2.5 + 1))


def near_hill(x):
    """The first row of the near hills in column x."""
    return 30 + round(2 * math.sin(x / 5 + 2))


def pixel(x, y):
    if y >= HORIZON:
        # The lake: the sky row mirrored in it, darker, with a ripple every
        # third row; the sun's reflection is a yellow streak.
        mirrored = 2 * HORIZON - 1 - y
        colour = mix(sky(mirrored), (10, 30, 80), 0.4)
        if abs(x - SUN_X) <= 3 - (y - HORIZON) // 5 and y % 2 == 0:
            colour = (250, 210, 90)
        if y % 3 == 0:
            colour = mix(colour, (255, 255, 255), 0.12)
        return colour
    if y >= near_hill(x):
        return (30, 40, 45)
    if y >= far_hill(x):
        return (90, 70, 110)
    if (x - SUN_X) ** 2 + (y - SUN_Y) ** 2 <= SUN_R ** 2:
        return (255, 230, 110)
    return sky(y)


def bitmap():
    stride = (WIDTH * 3 + 3) // 4 * 4
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom row first
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(bitmap())
