#!/usr/bin/env python3
"""Draws the main window's button pictures (16x16, the door 18x18) as PNG files."""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(path, pixels):
    h = len(pixels)
    w = len(pixels[0])
    raw = b"".join(b"\0" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(data)


CLEAR = (0, 0, 0, 0)


def canvas(n):
    return [[CLEAR] * n for _ in range(n)]


def globe():
    img = canvas(16)
    for y in range(16):
        for x in range(16):
            dx, dy = x - 7.5, y - 7.5
            r = math.hypot(dx, dy)
            if r <= 7.5:
                land = (math.sin(x * 0.9) + math.cos(y * 0.7)) > 0.6
                img[y][x] = (40, 150, 60, 255) if land else (40, 90, 220, 255)
                if abs(r - 7.2) < 0.5 or abs(dx) < 0.5 or abs(dy) < 0.5:
                    img[y][x] = (20, 40, 120, 255)
    return img


def folders():
    img = canvas(16)
    def box(x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                img[y][x] = c
    yellow, dark = (230, 190, 60, 255), (120, 90, 20, 255)
    box(1, 1, 7, 5, yellow); box(1, 1, 7, 2, dark)
    box(3, 5, 4, 13, dark); box(3, 8, 8, 9, dark); box(3, 12, 8, 13, dark)
    box(8, 6, 15, 10, yellow); box(8, 10, 15, 14, yellow); box(8, 10, 15, 11, dark)
    return img


def play():
    img = canvas(16)
    for y in range(16):
        for x in range(16):
            if x in (0, 15) or y in (0, 15):
                img[y][x] = (60, 60, 60, 255)
            elif 4 <= x <= 12 and abs(y - 7.5) <= (12 - x) * 0.6:
                img[y][x] = (0, 140, 0, 255)
    return img


def door():
    img = canvas(18)
    for y in range(1, 17):
        for x in range(3, 15):
            img[y][x] = (140, 80, 30, 255) if x < 11 else (250, 250, 200, 255)
    for y in range(8, 10):
        img[y][9] = (240, 220, 0, 255)
    return img


def main(out):
    Path(out).mkdir(parents=True, exist_ok=True)
    png(Path(out) / "globe.png", globe())
    png(Path(out) / "folders.png", folders())
    png(Path(out) / "play.png", play())
    png(Path(out) / "door.png", door())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/pictures")
