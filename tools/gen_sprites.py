#!/usr/bin/env python3
"""Writes the plain UI sprites to content/sprites/ui/ as RGBA PNGs (standard library only).

The game's look is built from these simple shapes, tinted by each image's colour.
Run it again after changing a shape; the PNGs are checked in, listed in sprites/ui/generated.json.
Usage: tools/gen_sprites.py [content dir]"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from generated import Output


def png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(bytes(max(0, min(255, int(round(c * 255)))) for c in pixel(x + 0.5, y + 0.5)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def coverage(d, edge=1.0):
    """Alpha of a point at signed distance d (negative inside) from a shape's edge."""
    return max(0.0, min(1.0, 0.5 - d / edge))


def white(a):
    return (1, 1, 1, a)


def main():
    out = Output(__file__)
    s = 64
    c = s / 2
    shapes = {
        "tile": (8, lambda x, y: white(1)),
        "circle": (s, lambda x, y: white(coverage(math.hypot(x - c, y - c) - (c - 1)))),
        "ring": (s, lambda x, y: white(coverage(abs(math.hypot(x - c, y - c) - (c - 5)) - 3))),
        "rounded": (s, lambda x, y: white(coverage(
            math.hypot(max(abs(x - c) - (c - 12), 0), max(abs(y - c) - (c - 12), 0)) - 11))),
        "crosshair": (s, lambda x, y: white(max(
            coverage(abs(x - c) - 1) * (1 if 6 < abs(y - c) < c - 2 else 0),
            coverage(abs(y - c) - 1) * (1 if 6 < abs(x - c) < c - 2 else 0)))),
        # The scope: clear inside the lens, black outside, with thin cross hairs.
        "scope": (256, lambda x, y: (0, 0, 0, max(
            coverage(-(math.hypot(x - 128, y - 128) - 124)),
            coverage(abs(x - 128) - 0.6), coverage(abs(y - 128) - 0.6)))),
        "bullet": (32, lambda x, y: white(coverage(max(abs(x - 16) - 5, y - 30,
                                                           math.hypot(x - 16, max(10 - y, 0)) - 5 if y < 10 else -1)))),
        "arrow": (s, lambda x, y: white(coverage(max(abs(x - c) + (y - c) * 0.5 - 14, c - 20 - y, y - (c + 22))))),
        # A person's head and shoulders, for the target picture.
        "silhouette": (s, lambda x, y: white(max(
            coverage(math.hypot(x - c, y - 21) - 11),
            coverage(math.hypot((x - c) / 26, (y - 64) / 24) * 24 - 24)))),
        # Dark edges fading to clear at the middle, over the whole view.
        "vignette": (128, lambda x, y: (0, 0, 0, min(1.0, max(0.0, (math.hypot(x - 64, y - 64) / 64 - 0.6) / 0.5)) ** 1.5)),
    }
    for name, (size, fn) in shapes.items():
        png(out.listed("sprites/ui/" + name + ".png"), size, size, fn)
    out.finish()


if __name__ == "__main__":
    main()
