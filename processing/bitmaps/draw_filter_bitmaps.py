#!/usr/bin/python3
"""Draws the four filter-shape pictures of the sequence editor (200 x 120, 24-bit BMP):
banpass.bmp, lowpass.bmp, hpass.bmp and notch.bmp, into the folder given as the argument.
Each shows the amplitude response over frequency: a white field, grey axes, the pass band
filled light blue under a dark blue response line, and dashed marks at the cut frequencies."""
import math
import os
import struct
import sys

W, H = 200, 120
LEFT, RIGHT, TOP, BOTTOM = 14, 190, 14, 104  # plot area
WHITE, AXIS, LINE, FILL, MARK = (255, 255, 255), (128, 128, 128), (24, 56, 192), (200, 215, 250), (192, 24, 24)


def response(kind, x):
    """Amplitude 0..1 at x in 0..1 along the frequency axis; cuts at 0.3 and 0.7 (notch at 0.5)."""
    def edge(t):  # smooth step of a tapered FIR response
        return 0.5 - 0.5 * math.cos(math.pi * min(1.0, max(0.0, t)))
    if kind == "lowpass":
        return 1.0 - edge((x - 0.6) / 0.15)
    if kind == "hpass":
        return edge((x - 0.25) / 0.15)
    if kind == "banpass":
        return edge((x - 0.2) / 0.12) * (1.0 - edge((x - 0.68) / 0.12))
    return 1.0 - (1.0 - edge(abs(x - 0.5) / 0.1))  # notch


CUTS = {"lowpass": [0.675], "hpass": [0.325], "banpass": [0.26, 0.74], "notch": [0.5]}


def draw(kind):
    px = [[WHITE] * W for _ in range(H)]
    for col in range(LEFT, RIGHT + 1):
        x = (col - LEFT) / (RIGHT - LEFT)
        y = BOTTOM - round(response(kind, x) * (BOTTOM - TOP - 10))
        for row in range(y + 1, BOTTOM):
            px[row][col] = FILL
        for row in (y - 1, y, y + 1):
            px[row][col] = LINE
    for cut in CUTS[kind]:
        col = LEFT + round(cut * (RIGHT - LEFT))
        for row in range(TOP, BOTTOM, 2):
            px[row][col] = MARK
    for col in range(LEFT - 4, RIGHT + 5):
        px[BOTTOM][col] = AXIS
    for row in range(TOP - 4, BOTTOM + 5):
        px[row][LEFT] = AXIS
    return px


def write_bmp(path, px):
    stride = (W * 3 + 3) & ~3
    image = bytearray()
    for row in reversed(px):  # bottom-up rows
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        image += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(path + ".part", "wb") as f:
        f.write(header + info + image)
    os.replace(path + ".part", path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for kind in ("banpass", "lowpass", "hpass", "notch"):
        write_bmp(os.path.join(out, kind + ".bmp"), draw(kind))


if __name__ == "__main__":
    main()
