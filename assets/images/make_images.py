#!/usr/bin/env python3
"""Draws the sample pictures of assets/images/ as RGBA PNG files with the standard library only.

blob.png: the goo blob, a soft green drop with two eyes and a shine.
star.png: a white five-pointed star with a soft edge, tinted by whatever shows it.
Each pixel is sampled 4 x 4 times, so edges come out smooth. Run: python3 assets/images/make_images.py
"""
import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent
SAMPLES = 4


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = (x + (sx + 0.5) / SAMPLES) / width
                    v = (y + (sy + 0.5) / SAMPLES) / height
                    r, g, b, a = pixel(u, v)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            colour = [c / acc[3] if acc[3] > 0 else 0.0 for c in acc[:3]]
            rows.extend(round(max(0.0, min(1.0, c)) * 255) for c in colour + [alpha])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)


def blob(u, v):
    x, y = u * 2 - 1, v * 2 - 1
    # A drop: a circle slightly flattened at the bottom.
    body = x * x + (y * (1.08 if y > 0 else 0.95)) ** 2
    if body > 0.92:
        return (0, 0, 0, 0)
    shade = 0.55 + 0.45 * (1 - (x + 0.3) ** 2 - (y + 0.4) ** 2)
    r, g, b = 0.36 * shade, 0.86 * shade + 0.1, 0.45 * shade
    for ex in (-0.3, 0.3):
        d = (x - ex) ** 2 + (y + 0.1) ** 2
        if d < 0.045:
            pupil = (x - ex - 0.04) ** 2 + (y + 0.08) ** 2
            return (0.1, 0.12, 0.18, 1) if pupil < 0.015 else (1, 1, 1, 1)
    if (x + 0.38) ** 2 + (y + 0.5) ** 2 < 0.02:
        return (0.85, 1, 0.9, 1)
    return (r, g, b, 1)


def star(u, v):
    x, y = u * 2 - 1, v * 2 - 1
    angle = math.atan2(x, -y)
    sector = math.tau / 5
    a = (angle % sector) - sector / 2
    # Distance to the star's edge along this direction, between the inner and outer radius.
    outer, inner = 0.95, 0.42
    t = abs(a) / (sector / 2)
    edge = inner + (outer - inner) * t ** 1.6
    return (1, 1, 1, 1) if math.hypot(x, y) < edge else (0, 0, 0, 0)


write_png(OUT / "blob.png", 128, 128, blob)
write_png(OUT / "star.png", 96, 96, star)
