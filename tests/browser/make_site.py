#!/usr/bin/env python3
"""Writes a small album for the browser tests: Cyrillic and Latin names, names
with blanks, ';' and '#', short WAV tones, and an album file whose frames use
fonts other than the defaults.

make_site.py DIR [--windows | --full] writes DIR/album.mal and the music below DIR;
with --windows, the album file as the Windows program writes it: texts in
Windows-1251, paths with "\\" and the album directory "D:\\Music". With --full,
a larger catalog: covers, a 40-song album, a compilation, an album without
songs, an artist without albums, a song whose file is missing, names with
markup characters, song lengths and a site URL."""
import os
import struct
import sys
import zlib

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


# The full catalog: (artist, [(album, cover, [(title, path, seconds, song artist)])]).
# A path starting with "missing/" is left unwritten.
def _forty():
    return [("Track %02d" % (i + 1), "Long Players/%02d Track.wav" % (i + 1), 3 if i >= 37 else 1, "")
            for i in range(40)]


FULL_CATALOG = [
    ("Lake Choir", [
        ("Morning on the lake", "covers/lake.png", [
            ("Dawn chorus", "Lake Choir/01 Dawn chorus.wav", 1, ""),
            ("Mist; over water", "Lake Choir/02 Mist; over water.wav", 1, ""),
            ("Song #3", "Lake Choir/03 Song #3.wav", 1, ""),
        ]),
        ("Say \"Hi\" & Bye <3", "", [
            ("First", "Lake Choir/Hi/01 First.wav", 1, ""),
            ("Lost tape", "missing/02 Lost tape.wav", 1, ""),
            ("Third", "Lake Choir/Hi/03 Third.wav", 1, ""),
        ]),
        ("Nothing yet", "", []),
    ]),
    ("Ансамбль «Рассвет»", [
        ("Утренние песни", "covers/рассвет.png", [
            ("Первый луч", "Рассвет/01 Первый луч.wav", 1, ""),
            ("Роса на траве", "Рассвет/02 Роса на траве.wav", 1, ""),
        ]),
    ]),
    ("Long Players", [("Forty songs", "covers/forty.png", _forty())]),
    ("Various Artists", [
        ("Сборник / Compilation", "", [
            ("Northern road", "Various/01 Northern road.wav", 1, "Lake Choir"),
            ("Полдень", "Various/02 Полдень.wav", 1, "Ансамбль «Рассвет»"),
        ]),
    ]),
    ("Nobody Yet", []),
]
FULL_SITE_URL = "https://music.example.org/album"


def png(width, height, rgb):
    """A plain picture: a colour, a lighter square in its middle."""
    light = tuple(min(255, v + 60) for v in rgb)
    rows = b""
    for y in range(height):
        inside = height // 4 <= y < 3 * height // 4
        row = bytes(rgb) * (width // 4) + bytes(light if inside else rgb) * (width - 2 * (width // 4)) + \
            bytes(rgb) * (width // 4)
        rows += b"\0" + row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def full_frame_style(name, size, color, back=None):
    style = font_part(name, size, color)
    if back is None:
        return style + bytes(208)
    return style + bytes([0, 1]) + bytes(201) + b"\0" + struct.pack("<I", back)


def settings_block(catalog):
    """Song lengths and the songs' own artists, by position."""
    durations, artists = b"", b""
    for a, (_, albums) in enumerate(catalog):
        for b, (_, _, songs) in enumerate(albums):
            if songs:
                durations += struct.pack("<iii", a, b, len(songs)) + b"".join(
                    struct.pack("<i", s * 1000) for _, _, s, _ in songs)
            n = max((k + 1 for k, song in enumerate(songs) if song[3]), default=0)
            if n:
                artists += struct.pack("<iii", a, b, n) + b"".join(text(song[3]) for song in songs[:n])
    entries = b"SDUR" + struct.pack("<i", len(durations)) + durations
    entries += b"SART" + struct.pack("<i", len(artists)) + artists
    return b"RAZSETS\x1a" + struct.pack("<ii", 1, len(entries)) + entries


def full_album_file():
    out = struct.pack("<i", 1) + text("./") + struct.pack("<i", len(FULL_CATALOG))
    for artist, albums in FULL_CATALOG:
        out += text(artist) + bytes([len(albums)])
        for name, cover, songs in albums:
            out += text(name) + text(cover) + bytes([len(songs)])
            for title, p, _, _ in songs:
                out += text(title) + text(p)
    out += full_frame_style("Arial", 18, 0x5A1E00, 0xFFF4D6) + full_frame_style(*LIST_FONT, 0x000088)
    out += full_frame_style(*TRACKS_FONT, 0x1F3A5F) + font_part(*LIST_FONT)
    out += text(HEADER) + bytes([23, 36, 0]) + text(FULL_SITE_URL) + text("")
    return out + settings_block(FULL_CATALOG)


def full(folder):
    freq = 330
    for _, albums in FULL_CATALOG:
        for _, cover, songs in albums:
            for _, p, seconds, _ in songs:
                freq += 20
                if p.startswith("missing/"):
                    continue
                full_path = os.path.join(folder, p)
                os.makedirs(os.path.dirname(full_path), exist_ok=True)
                with open(full_path, "wb") as f:
                    f.write(wav(freq, samples=8000 * seconds))
            if cover:
                os.makedirs(os.path.join(folder, os.path.dirname(cover)), exist_ok=True)
                with open(os.path.join(folder, cover), "wb") as f:
                    f.write(png(640, 640, (40 + freq % 160, 90, 140)))
    with open(os.path.join(folder, "album.mal"), "wb") as f:
        f.write(full_album_file())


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
    if "--full" in sys.argv[2:]:
        full(sys.argv[1])
    else:
        main(sys.argv[1], "--windows" in sys.argv[2:])
