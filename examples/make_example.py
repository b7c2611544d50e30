#!/usr/bin/env python3
"""Writes the example album: a few short WAV tones and the album file naming them.

Run from anywhere; it rewrites examples/album/ beside this script. The stored
album directory is "./", the album file's own folder, so the example works
from wherever it lies.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ALBUM = os.path.join(HERE, "album")
STORED_ALBUM_DIR = "./"

# artist -> albums -> songs (title, file relative to the album directory, tone in Hz)
CATALOG = [
    ("Lake Choir", [
        ("Morning on the lake", "", [
            ("Dawn chorus", "Lake Choir/01 Dawn chorus.wav", 440),
            ("Mist over water", "Lake Choir/02 Mist over water.wav", 523),
        ]),
        ("Evening", "", [
            ("Evening bell", "Lake Choir/Evening bell.wav", 392),
        ]),
    ]),
    ("Ансамбль «Рассвет»", [
        ("Утренние песни", "", [
            ("Первый луч", "Рассвет/01 Первый луч.wav", 659),
            ("Роса на траве", "Рассвет/02 Роса на траве.wav", 587),
        ]),
    ]),
]
HEADER_TEXT = "Rider azovu: an example album"


def wav(freq, rate=8000, samples=320):
    data = bytes(
        int(128 + 90 * math.sin(2 * math.pi * freq * i / rate) * (1 - i / samples))
        for i in range(samples))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def text(s):
    b = s.encode("utf-8")
    return struct.pack("<i", len(b)) + b


def font_part(size):
    name = b"Arial"
    return struct.pack("<i", size) + bytes([len(name)]) + name.ljust(50, b"\0") + b"\0" + struct.pack("<I", 0x000088)


def frame_style(size):
    image = font_part(size) + bytes(208)
    assert len(image) == 268
    return image


def album_file():
    out = struct.pack("<i", 1) + text(STORED_ALBUM_DIR) + struct.pack("<i", len(CATALOG))
    for artist, albums in CATALOG:
        out += text(artist) + bytes([len(albums)])
        for name, cover, songs in albums:
            out += text(name) + text(cover) + bytes([len(songs)])
            for title, path, _ in songs:
                out += text(title) + text(path)
    out += frame_style(18) + frame_style(10) + frame_style(10) + font_part(10)
    out += text(HEADER_TEXT) + bytes([23, 36, 0]) + text("") + text("")
    return out


def main():
    for _, albums in CATALOG:
        for _, _, songs in albums:
            for _, path, freq in songs:
                full = os.path.join(ALBUM, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "wb") as f:
                    f.write(wav(freq))
    with open(os.path.join(ALBUM, "example.mal"), "wb") as f:
        f.write(album_file())


if __name__ == "__main__":
    main()
