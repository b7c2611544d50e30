#!/usr/bin/env python3
"""Writes a small album for the browser tests: Cyrillic and Latin names, names
with blanks, ';' and '#', short WAV tones, and an album file whose frames use
fonts other than the defaults.

make_site.py DIR [--windows] writes DIR/album.mal and the music below DIR;
with --windows, the album file as the Windows program writes it: texts in
Windows-1251, paths with "\\" and the album directory "D:\\Music"."""
import os
import struct
import sys

# The tones and the album file's text records as the example album writes them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples"))
from make_example import text, wav  # noqa: E402

CATALOG = [
    ("Lake Choir", [
        ("Morning on the lake", [
            ("Dawn chorus", "Lake Choir/01 Dawn chorus.wav"),
            ("Mist; over water", "Lake Choir/02 Mist; over water.wav"),
            ("Song #3", "Lake Choir/03 Song #3.wav"),
        ]),
        ("Evening", [("Evening bell", "Lake Choir/Evening bell.wav")]),
    ]),
    ("Ансамбль «Рассвет»", [
        ("Утренние песни", [
            ("Первый луч", "Рассвет/01 Первый луч.wav"),
            ("Роса на траве", "Рассвет/02 Роса на траве.wav"),
        ]),
    ]),
]
HEADER = "Музыка: Lake Choir и «Рассвет»"
# The tracks frame's font: the browser tests look for it on the song links.
TRACKS_FONT = ("DejaVu Serif", 13)
LIST_FONT = ("DejaVu Sans Mono", 11)


def font_part(name, size, color=0x000088):
    n = name.encode()
    return struct.pack("<i", size) + bytes([len(n)]) + n.ljust(50, b"\0") + b"\0" + struct.pack("<I", color)


def frame_style(name, size):
    return font_part(name, size) + bytes(208)


def windows_text(s):
    b = s.encode("cp1251")
    return struct.pack("<i", len(b)) + b


def album_file(windows=False):
    t = windows_text if windows else text
    path = (lambda p: p.replace("/", "\\")) if windows else (lambda p: p)
    out = struct.pack("<i", 1) + t("D:\\Music" if windows else "./") + struct.pack("<i", len(CATALOG))
    for artist, albums in CATALOG:
        out += t(artist) + bytes([len(albums)])
        for name, songs in albums:
            out += t(name) + t("") + bytes([len(songs)])
            for title, p in songs:
                out += t(title) + t(path(p))
    out += frame_style("Arial", 18) + frame_style(*LIST_FONT) + frame_style(*TRACKS_FONT)
    out += font_part(*LIST_FONT)
    out += t(HEADER) + bytes([23, 36, 0]) + t("") + t("")
    return out


def main(folder, windows=False):
    freq = 330
    for _, albums in CATALOG:
        for _, songs in albums:
            for _, path in songs:
                full = os.path.join(folder, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "wb") as f:
                    f.write(wav(freq, samples=4000))
                freq += 40
    with open(os.path.join(folder, "album.mal"), "wb") as f:
        f.write(album_file(windows))


if __name__ == "__main__":
    main(sys.argv[1], "--windows" in sys.argv[2:])
