#!/usr/bin/env python3
"""Writes the plain UI sprites to content/sprites/ui/ and the materials' textures to
content/sprites/world/ as RGBA PNGs (standard library only).

The game's look is built from these simple shapes and surfaces, tinted by each image's or
material's colour. Run it again after changing one; the PNGs are checked in, listed in each
folder's generated.json.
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


def lens_rim(r, radius, width=0.06, darkest=0.6):
    """Alpha of a lens's inner shadow at distance r from its centre: `darkest` at its edge, fading
    smoothly to clear `width` of the radius inwards."""
    t = max(0.0, min(1.0, (r - radius * (1 - width)) / (radius * width)))
    return darkest * t * t * (3 - 2 * t)


def white(a):
    return (1, 1, 1, a)


def lattice(ix, iy, seed):
    """A repeatable pseudo-random value in [0, 1) for a lattice point."""
    h = (ix * 374761393 + iy * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def noise(x, y, period, seed):
    """Smooth value noise that repeats every `period` lattice cells, so the texture tiles."""
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    v = [[lattice((x0 + i) % period, (y0 + j) % period, seed) for i in (0, 1)] for j in (0, 1)]
    top = v[0][0] + (v[0][1] - v[0][0]) * sx
    bottom = v[1][0] + (v[1][1] - v[1][0]) * sx
    return top + (bottom - top) * sy


def fractal(x, y, size, seed, octaves=4):
    """Noise of several scales over a `size`-pixel tile, about 0..1."""
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        cells = 4 << o
        total += amp * noise(x / size * cells, y / size * cells, cells, seed + o)
        norm += amp
        amp *= 0.5
    return total / norm


def grey(v, a=1.0):
    return (v, v, v, a)


def world_textures():
    """Surfaces for the city's materials (tinted by their colour) and the effects' particles."""
    n = 64
    c = n / 2

    def concrete(x, y):
        speck = 0.12 if lattice(int(x), int(y), 7) > 0.97 else 0.0
        return grey(0.78 + 0.22 * fractal(x, y, n, 11) - speck)

    def wood(x, y):
        # Planks along x: a grain of stretched noise and a dark seam every 16 pixels.
        grain = fractal(x / 8, y * 2, n, 23, 3)
        seam = 0.25 if int(y) % 16 == 0 else 0.0
        return grey(0.7 + 0.3 * (0.5 + 0.5 * math.sin(y * 0.9 + grain * 6)) * (0.6 + 0.4 * grain) - seam)

    def soft(x, y):
        r = min(1.0, math.hypot(x - c, y - c) / (c - 1))
        return white((1 - r) ** 2)

    def star(x, y):
        # A bright core with six rays, fading to nothing at the edge.
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy) / (c - 1)
        if r >= 1:
            return white(0)
        angle = math.atan2(dy, dx)
        ray = max(0.0, math.cos(3 * angle)) ** 24
        return white(min(1.0, (1 - r) ** 3 * 2.5 + ray * (1 - r) ** 1.5))

    return {"concrete": (n, concrete), "wood": (n, wood), "particle_soft": (n, soft), "muzzle_star": (n, star)}


def crack_sprite(w=640, h=360):
    """A bullet's crack in the screen glass: a shattered spot up and to the right of the centre,
    jagged cracks running out of it, rings of broken glass round it; white lines with a dark
    edge so that they read over sky and street alike. Drawn stretched over the whole view."""
    import random
    rnd = random.Random(29)
    line = [0.0] * (w * h)
    edge = [0.0] * (w * h)

    def segment(x0, y0, x1, y1, width):
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy or 1e-9
        pad = width + 2
        for y in range(max(0, int(min(y0, y1) - pad)), min(h, int(max(y0, y1) + pad) + 1)):
            for x in range(max(0, int(min(x0, x1) - pad)), min(w, int(max(x0, x1) + pad) + 1)):
                px, py = x + 0.5, y + 0.5
                t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / ll))
                d = math.hypot(px - x0 - t * dx, py - y0 - t * dy)
                i = y * w + x
                line[i] = max(line[i], coverage(d - width / 2))
                edge[i] = max(edge[i], 0.55 * coverage(d - width / 2 - 1.2, 1.6))

    def crack(x, y, angle, length, width, depth):
        walked = 0.0
        while walked < length and 0 <= x < w and 0 <= y < h:
            step = rnd.uniform(14, 34)
            angle += rnd.uniform(-0.45, 0.45) if rnd.random() < 0.15 else rnd.uniform(-0.08, 0.08)
            nx, ny = x + math.cos(angle) * step, y + math.sin(angle) * step
            segment(x, y, nx, ny, width)
            if depth > 0 and rnd.random() < 0.1:
                crack(nx, ny, angle + rnd.choice((-1, 1)) * rnd.uniform(0.5, 1.0), (length - walked) * 0.4,
                      max(0.8, width * 0.7), depth - 1)
            x, y, walked = nx, ny, walked + step
            width = max(0.8, width * 0.985)

    cx, cy = w * 0.7, h * 0.3
    rays = 13
    angles = sorted(2 * math.pi * (k + rnd.uniform(-0.3, 0.3)) / rays for k in range(rays))
    for a in angles:
        crack(cx, cy, a, rnd.uniform(0.35, 0.9) * w, 2.2, 2)
    # Rings of broken glass: jagged chords between neighbouring rays.
    for radius, gaps in ((12, 0.0), (27, 0.1), (48, 0.25), (80, 0.45), (125, 0.65)):
        for k, a in enumerate(angles):
            if rnd.random() < gaps:
                continue
            b = angles[(k + 1) % rays] + (2 * math.pi if k + 1 == rays else 0)
            r0, r1 = radius * rnd.uniform(0.85, 1.15), radius * rnd.uniform(0.85, 1.15)
            segment(cx + math.cos(a) * r0, cy + math.sin(a) * r0, cx + math.cos(b) * r1, cy + math.sin(b) * r1, 1.4)

    def pixel(x, y):
        i = int(y) * w + int(x)
        # The white glass dust round the spot where the bullet struck.
        spot = max(0.0, 1 - math.hypot(x - cx, y - cy) / 9) ** 0.7
        la = max(line[i], spot)
        a = la + edge[i] * (1 - la)
        return (1, 1, 1, 0) if a <= 0 else (la / a, la / a, la / a, a)

    return w, h, pixel


def main():
    out = Output(__file__)
    for name, (size, fn) in world_textures().items():
        png(out.listed("sprites/world/" + name + ".png"), size, size, fn)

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
        # The scope: clear inside the lens, black outside, with thin cross hairs; a soft dark rim
        # inside the edge so the lens reads as glass.
        "scope": (256, lambda x, y: (0, 0, 0, max(
            coverage(-(math.hypot(x - 128, y - 128) - 124)),
            lens_rim(math.hypot(x - 128, y - 128), 124),
            coverage(abs(x - 128) - 0.6), coverage(abs(y - 128) - 0.6)))),
        "bullet": (32, lambda x, y: white(coverage(max(abs(x - 16) - 5, y - 30,
                                                           math.hypot(x - 16, max(10 - y, 0)) - 5 if y < 10 else -1)))),
        "arrow": (s, lambda x, y: white(coverage(max(abs(x - c) + (y - c) * 0.5 - 14, c - 20 - y, y - (c + 22))))),
        # A person's head and shoulders, for the target picture.
        "silhouette": (s, lambda x, y: white(max(
            coverage(math.hypot(x - c, y - 21) - 11),
            coverage(math.hypot((x - c) / 26, (y - 64) / 24) * 24 - 24)))),
        # A warning sign: a triangle with an exclamation mark cut out of it.
        "warning": (s, lambda x, y: white(min(
            coverage(max((abs(x - c) * 52 - (y - 6) * 28) / math.hypot(52, 28), y - 58)),
            1 - max(coverage(max(abs(x - c) - 3, abs(y - 31) - 10)), coverage(math.hypot(x - c, y - 49) - 3.5))))),
        # Dark edges fading to clear at the middle, over the whole view.
        "vignette": (128, lambda x, y: (0, 0, 0, min(1.0, max(0.0, (math.hypot(x - 64, y - 64) / 64 - 0.6) / 0.5)) ** 1.5)),
    }
    for name, (size, fn) in shapes.items():
        png(out.listed("sprites/ui/" + name + ".png"), size, size, fn)
    png(out.listed("sprites/ui/crack.png"), *crack_sprite())
    out.finish()


if __name__ == "__main__":
    main()
