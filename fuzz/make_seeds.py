#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

The album files cover every part of the format: the worked example of 925
bytes, covers, songs, texts of the longest stored length, a site URL in use, a
copyright footer, style images with odd bytes, names in another code page and
with control bytes, artists without albums and albums without songs.
"""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def text(b):
    if isinstance(b, str):
        b = b.encode("utf-8")
    return struct.pack("<i", len(b)) + b


def font_part(size, name=b"Arial", color=0x000088, align=0, tail=b""):
    short = bytes([len(name)]) + name + tail
    short = short.ljust(51, b"\0")[:51]
    return struct.pack("<i", size) + short + bytes([align]) + struct.pack("<I", color)


def frame_style(size, back=None, back_color=None, **kw):
    image = font_part(size, **kw)
    image += bytes([1 if back is not None else 0, 1 if back_color is not None else 0])
    b = back or b""
    image += (bytes([len(b)]) + b).ljust(201, b"\0")
    image += b"\0" + struct.pack("<I", back_color or 0)
    assert len(image) == 268
    return image


def album_file(album_dir, catalog, styles=None, header=b"", height=23, width=36, use_url=0, url=b"",
               copyright=b"", version=1, artist_count=None):
    out = struct.pack("<i", version) + text(album_dir)
    out += struct.pack("<i", len(catalog) if artist_count is None else artist_count)
    for name, albums in catalog:
        out += text(name) + bytes([len(albums)])
        for album, cover, songs in albums:
            out += text(album) + text(cover) + bytes([len(songs)])
            for title, path in songs:
                out += text(title) + text(path)
    if styles is None:
        styles = frame_style(18) + frame_style(10) + frame_style(10) + font_part(10)
    out += styles + text(header) + bytes([height, width, use_url]) + text(url) + text(copyright)
    return out


def settings_block(entries, version=1):
    body = b"".join(tag + struct.pack("<I", len(data)) + data for tag, data in entries)
    return b"RAZSETS\x1a" + struct.pack("<iI", version, len(body)) + body


def durations(*records):
    out = b""
    for artist, album, values in records:
        out += struct.pack("<iii", artist, album, len(values)) + b"".join(struct.pack("<i", v) for v in values)
    return out


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def album_seeds():
    worked = album_file(b"D:\\M", [(b"A", [(b"B", b"", [(b"C", b"c.mp3")])])])
    assert len(worked) == 925
    write("album_file", "worked_example.mal", worked)

    # The settings block after CopyrightHTML: every entry, an unknown one, a later version.
    two_albums = album_file(b"/m", [(b"A", [(b"B", b"", [(b"C", b"c.mp3")]),
                                            (b"D", b"", [(b"d1", b"d1.mp3"), (b"d2", b"d2.mp3")])]),
                                    (b"E", [])])
    write("album_file", "settings_block.mal", two_albums + settings_block([
        (b"PLYR", b"\x01"), (b"XM3U", b"\x01"), (b"ZZZZ", b"later"),
        (b"SDUR", durations((0, 1, [-1, 61500]), (0, 0, [0])))]))
    write("album_file", "settings_later_version.mal", two_albums + settings_block([(b"PLYR", b"\x01")], version=2))

    long_text = bytes(range(32, 127)) * 2 + b"\xd0\x9f" * 33
    long_text = long_text[:256]
    assert len(long_text) == 256
    every = album_file(
        b"/srv/music",
        [
            (b"Blue Trio", [
                (b"First", b"covers/first.jpg", [(b"One", b"Rock/01 One.mp3"), (b"Two", b"Rock/02 Two.mp3")]),
                (b"Live", b"", [(long_text, b"Live/" + b"x" * 200 + b".mp3")]),
            ]),
            (b"Solo", []),
            ("Ансамбль «Рассвет»".encode("utf-8"), [("Утро".encode("utf-8"), b"", [])]),
        ],
        styles=frame_style(24, back=b"sky.jpg", back_color=0x102030, name=b"Times New Roman", align=7,
                           tail=b"junk") +
        frame_style(-3, back=b"x" * 200, name=b"A" * 50, color=0xFFFFFFFF) +
        frame_style(0x7FFFFFFF, back_color=0xFFFFFF, name=b"\xff" * 60) +
        font_part(12, name=b"Courier", align=0xFF),
        header=long_text, height=0, width=255, use_url=1, url=b"http://example.org/music",
        copyright=b"<hr><center><font size=2>&copy; 2024 Blue Trio</font></center>")
    write("album_file", "every_part.mal", every)

    # Names from another code page and with bytes that mean something to a path or a shell.
    odd = album_file(
        b"../../etc",
        [
            (b"\xc0\xf0\xf2\xe8\xf1\xf2", [(b"\xc0\xeb\xfc\xe1\xee\xec", b"/etc/passwd", [
                (b"$(touch /tmp/x)", b"../../outside.mp3"),
                (b"t\r\nab\x00c\x1b[31m", b"/abs/path.mp3"),
                (b"`id`;rm -rf ~", b"a\\..\\..\\b.mp3"),
                (b"", b""),
            ])]),
            (b"../name", [(b"/album", b"..", [(b"x", b"dir/../../up.mp3")])]),
        ],
        header=b"<script>alert(1)</script>", use_url=2, url=b"file:///etc", copyright=b"\x00\x01\x02")
    write("album_file", "odd_names.mal", odd)

    write("album_file", "no_artists.mal", album_file(b"", []))
    write("album_file", "negative_artists.mal", album_file(b"x", [], artist_count=-1))
    write("album_file", "version_2.mal", album_file(b"/m", [(b"A", [])], version=2))
    full_album = album_file(b"/m", [(b"A", [(b"B", b"", [(b"", b"s")] * 201)] + [(b"", b"", [])] * 200)])
    write("album_file", "full_capacity.mal", full_album)
    example = os.path.join(HERE, "..", "examples", "album", "example.mal")
    shutil.copyfile(example, os.path.join(CORPUS, "album_file", "example_album.mal"))


def int_text_seeds():
    for i, t in enumerate(["23", "36", " -5", "+7", "$1F", "x10", "0XfF", "0x7FFFFFFF", "$FFFFFFFF",
                           "-2147483648", "2147483647", "2147483648", "", " ", "+", "-$", "12a", "0x"]):
        write("int_text", "t%02d" % i, t.encode())


def paths_seeds():
    cases = [
        (b"/music", b"start", b"/music/Rock/a.mp3"),
        (b"/music", b"start", b"/music2/a.mp3"),
        (b"/", b"", b"/a.mp3"),
        (b"music/", b"home/me", b"/home/me/music/./a/../b.mp3"),
        (b"../x", b"a/b", b"/a/x/y"),
        (b"", b"", b""),
        (b"D:\\M", b"w", b"/w/D:\\M/c.mp3"),
        (b"/m//n/.", b"", b"/m/n//o"),
    ]
    for i, (d, c, f) in enumerate(cases):
        write("paths", "p%02d" % i, d + b"\0" + c + b"\0" + f)


# The tags target's first byte picks the extension: the order of tags_fuzzer.cpp.
TAG_EXTENSIONS = ["mp3", "flac", "ogg", "opus", "m4a", "wav", "aiff", "wma", "ape", "wv", "oga", "aac"]


def tag_seeds():
    """Short tagged files of each format the encoders make (flac, vorbis-tools,
    opus-tools, lame), with texts in Cyrillic, markup and an embedded picture."""
    import subprocess
    import tempfile
    png = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                        "1f15c4890000000d49444154789c6360000002000154a24f5d0000000049454e44ae426082")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "a.wav")
        rate, samples = 8000, 800
        data = bytes(128 + (i % 16) for i in range(samples))
        fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
        body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
        with open(wav, "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
        pic = os.path.join(tmp, "cover.png")
        with open(pic, "wb") as f:
            f.write(png)
        title, artist, album = "Первый луч <b>", "Ансамбль", "Утро & вечер"
        out = os.path.join(tmp, "out")
        jobs = {
            "flac": ["flac", "-s", "-f", "-T", "TITLE=" + title, "-T", "ARTIST=" + artist, "-T", "ALBUM=" + album,
                     "-T", "COMPILATION=1", "--picture", pic, "-o", out, wav],
            "ogg": ["oggenc", "-Q", "-t", title, "-a", artist, "-l", album, "-o", out, wav],
            "opus": ["opusenc", "--quiet", "--title", title, "--artist", artist, "--album", album,
                     "--picture", pic, wav, out],
            "mp3": ["lame", "--quiet", "--tt", title, "--ta", artist, "--tl", album, "--ti", pic,
                    "--resample", "8", "-b", "8", wav, out],
        }
        for ext, command in jobs.items():
            subprocess.run(command, check=True)
            with open(out, "rb") as f:
                write("tags", ext, bytes([TAG_EXTENSIONS.index(ext)]) + f.read())
            os.remove(out)
        with open(wav, "rb") as f:
            write("tags", "wav", bytes([TAG_EXTENSIONS.index("wav")]) + f.read())


if __name__ == "__main__":
    album_seeds()
    int_text_seeds()
    paths_seeds()
    tag_seeds()
