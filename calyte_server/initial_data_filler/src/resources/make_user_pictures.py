#!/usr/bin/env python3
"""Writes the three first-start user pictures: 400 x 400, 8-bit RGB PNG.

Each is a head-and-shoulders silhouette on a vertical gradient, in colours of its own. The output
depends on nothing but this file, so running it again gives the same bytes.
Run from this directory: ./make_user_pictures.py
"""
import struct
import zlib

SIZE = 400

PICTURES = {
    # name: (top colour, bottom colour, silhouette colour)
    "admin-user-picture.png": ((38, 70, 112), (18, 34, 60), (222, 230, 240)),
    "bob-user-picture.png": ((46, 125, 88), (20, 66, 44), (230, 240, 226)),
    "alice-user-picture.png": ((150, 62, 110), (84, 28, 62), (244, 228, 236)),
}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def coverage(x, y):
    """How much of the pixel (sampled 4 x 4) the silhouette covers, 0 to 16."""
    covered = 0
    for sy in range(4):
        for sx in range(4):
            px = x + (sx + 0.5) / 4
            py = y + (sy + 0.5) / 4
            head = (px - 200) ** 2 + (py - 160) ** 2 <= 78 ** 2
            shoulders = py >= 250 and ((px - 200) / 150) ** 2 + ((py - 400) / 140) ** 2 <= 1
            covered += head or shoulders
    return covered


def picture(top, bottom, figure):
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)  # filter type None
        background = [top[i] + (bottom[i] - top[i]) * y // (SIZE - 1) for i in range(3)]
        for x in range(SIZE):
            c = coverage(x, y)
            rows.extend((background[i] * (16 - c) + figure[i] * c) // 16 for i in range(3))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    for name, colours in PICTURES.items():
        with open(name, "wb") as f:
            f.write(picture(*colours))
