#!/usr/bin/env python3
"""Makes a small folder of tagged music files for the import tests.

usage: make_music_fixture.py OUT_DIR TAG_WRITER
       make_music_fixture.py --templates OUT_DIR

OUT_DIR/music is the album directory; OUT_DIR/compilations another one, of
compilations and guest artists; OUT_DIR/large one of files with pictures larger
than a tag reader's buffers (OUT_DIR/large.jpg). Sound comes from Debian's encoders
(flac, oggenc, opusenc, lame); the MP4 box structure is written here; tags and
embedded pictures are written with TagLib through TAG_WRITER. With --templates
only one untagged file of each format is made (tone.mp3, tone.flac...), and
picture.jpg, for the import benchmark.
"""
import base64
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import wave
import zlib

# A 1 x 1 pixel JPEG.
JPEG = base64.b64decode(
    "/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP//////////////////////////////////////////////"
    "////////////////////////////////////////wgALCAABAAEBAREA/8QAFBABAAAAAAAAAAAAAAAA"
    "AAAAAP/aAAgBAQABPxA=")


def png_1x1():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"\x00\xff\x80\x00")) + chunk(b"IEND", b""))


def write_wav(path, seconds=0.25, rate=8000):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * i / rate)))
                               for i in range(int(seconds * rate))))


def box(kind, payload):
    return struct.pack(">I", 8 + len(payload)) + kind + payload


def write_m4a(path, seconds=1, rate=44100):
    """An MP4 file with one audio track (no samples): enough for a tag reader."""
    mvhd = box(b"mvhd", struct.pack(">IIIII", 0, 0, 0, 1000, seconds * 1000) + struct.pack(">IH", 0x10000, 0x100)
               + b"\0" * 10 + struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000)
               + b"\0" * 24 + struct.pack(">I", 2))
    tkhd = box(b"tkhd", struct.pack(">IIIIII", 7, 0, 0, 1, 0, seconds * 1000) + b"\0" * 8
               + struct.pack(">HHHH", 0, 0, 0x100, 0)
               + struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000) + struct.pack(">II", 0, 0))
    mdhd = box(b"mdhd", struct.pack(">IIIII", 0, 0, 0, rate, seconds * rate) + struct.pack(">HH", 0x55C4, 0))
    hdlr = box(b"hdlr", struct.pack(">II", 0, 0) + b"soun" + b"\0" * 12 + b"Sound\0")
    mp4a = box(b"mp4a", b"\0" * 6 + struct.pack(">H", 1) + b"\0" * 8
               + struct.pack(">HHHH", 2, 16, 0, 0) + struct.pack(">I", rate << 16))
    stsd = box(b"stsd", struct.pack(">II", 0, 1) + mp4a)
    empty = struct.pack(">II", 0, 0)
    stbl = box(b"stbl", stsd + box(b"stts", empty) + box(b"stsc", empty)
               + box(b"stsz", struct.pack(">III", 0, 0, 0)) + box(b"stco", empty))
    minf = box(b"minf", box(b"smhd", struct.pack(">IHH", 0, 0, 0)) + stbl)
    trak = box(b"trak", tkhd + box(b"mdia", mdhd + hdlr + minf))
    with open(path, "wb") as f:
        f.write(box(b"ftyp", b"M4A " + struct.pack(">I", 0) + b"M4A mp42isom")
                + box(b"moov", mvhd + trak) + box(b"mdat", b"\0" * 16))


def id3v23_with_bad_title(artist):
    """An ID3v2.3 tag whose title is UTF-16 holding a lone surrogate: no valid text."""
    def frame(kind, data):
        return kind + struct.pack(">I", len(data)) + b"\0\0" + data
    frames = (frame(b"TIT2", b"\x01\xff\xfe\x00\xd8A\x00")
              + frame(b"TPE1", b"\x00" + artist.encode("latin-1")))
    size = len(frames)
    syncsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    return b"ID3\x03\x00\x00" + syncsafe + frames


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_templates(work):
    """One untagged file of each format in work; returns them by extension."""
    os.makedirs(work, exist_ok=True)
    wav = os.path.join(work, "tone.wav")
    write_wav(wav)
    made = {"wav": wav}
    run("flac", "--silent", "-f", "-o", os.path.join(work, "tone.flac"), wav)
    run("oggenc", "--quiet", "-o", os.path.join(work, "tone.ogg"), wav)
    run("opusenc", "--quiet", wav, os.path.join(work, "tone.opus"))
    run("lame", "--silent", "-b", "32", wav, os.path.join(work, "tone.mp3"))
    for ext in ("flac", "ogg", "opus", "mp3"):
        made[ext] = os.path.join(work, "tone." + ext)
    made["m4a"] = os.path.join(work, "tone.m4a")
    write_m4a(made["m4a"])
    png = os.path.join(work, "picture.png")
    with open(png, "wb") as f:
        f.write(png_1x1())
    jpeg = os.path.join(work, "picture.jpg")
    with open(jpeg, "wb") as f:
        f.write(JPEG)
    made["png"] = png
    made["jpg"] = jpeg
    return made


def main():
    if sys.argv[1] == "--templates":
        make_templates(sys.argv[2])
        return
    out, tag_writer = sys.argv[1], sys.argv[2]
    shutil.rmtree(out, ignore_errors=True)
    music = os.path.join(out, "music")
    work = os.path.join(out, "work")
    made = make_templates(work)
    png, jpeg = made["png"], made["jpg"]

    manifest = []

    def song(relative, root=music, **tags):
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copyfile(made[relative.rsplit(".", 1)[1]], path)
        fields = [path]
        for key, value in tags.items():
            if key == "picture":
                fields.append("@picture=" + value)
            elif key == "id3v1":
                fields.append("@id3v1")
            else:
                fields.append(key.upper() + "=" + str(value))
        if len(fields) > 1:
            manifest.append("\t".join(fields))

    # Two discs, Cyrillic tags, track numbers out of file-name order, a cover file.
    album = "Рассвет/Утро"
    song(album + "/a.flac", albumartist="Ансамбль «Рассвет»", artist="Солистка", album="Утро над рекой",
         title="Полдень", discnumber="2/2", tracknumber="1")
    song(album + "/b.flac", albumartist="Ансамбль «Рассвет»", album="Утро над рекой",
         title="Роса", discnumber="1/2", tracknumber="2/2")
    song(album + "/c.flac", albumartist="Ансамбль «Рассвет»", album="Утро над рекой",
         title="Первый луч", discnumber="1/2", tracknumber="1/2")
    song(album + "/d.flac", albumartist="Ансамбль «Рассвет»", album="Утро над рекой",
         title="Закат", discnumber="2/2", tracknumber="2")
    with open(os.path.join(music, album, "Cover.JPG"), "wb") as f:
        f.write(JPEG)
    with open(os.path.join(music, album, "back.jpg"), "wb") as f:
        f.write(JPEG)

    # Only an embedded picture; no album-artist tag.
    song("Lake Choir/Evening/01 - Dawn.mp3", artist="Lake Choir", album="Evening", title="Dawn",
         tracknumber="1", picture=png)
    song("Lake Choir/Evening/02 - Mist.mp3", artist="Lake Choir", album="Evening", title="Mist",
         tracknumber="2")

    # One of each other format; markup in tags.
    song("Mixed/song.ogg", artist="Ogg Band", album="Vorbis <Live>", title="<script>alert(1)</script>")
    song("Mixed/voice.opus", artist="Opus Duo", album="Opus One", title="Шёпот")
    song("Mixed/tune.m4a", artist="Mp4 Trio", album="Boxes", title="Atom", tracknumber="1", picture=jpeg)
    song("Mixed/tone.wav", artist="Wave Maker", album="Waves", title="Sine")
    song("Mixed/old.mp3", artist="Old Timer", album="Vinyl", title="Crackle", id3v1=True)

    # No tags, a tag without valid text, a text file, random bytes named .mp3.
    song("Untagged/03 - Night walk.mp3")
    bad = os.path.join(music, "Untagged", "bad title.mp3")
    with open(made["mp3"], "rb") as f:
        sound = f.read()
    with open(bad, "wb") as f:
        f.write(id3v23_with_bad_title("Broken Tags") + sound)
    with open(os.path.join(music, "Untagged", "notes.txt"), "w") as f:
        f.write("not music\n")
    rng = random.Random(15)
    with open(os.path.join(music, "Untagged", "broken.mp3"), "wb") as f:
        # No 0xFF byte, so no MPEG frame can start anywhere.
        f.write(bytes(rng.randrange(255) for _ in range(4096)))

    # 205 songs in one album, track numbers in reverse of the file names.
    for i in range(1, 206):
        song("Big/Song %03d.mp3" % i, artist="Many Songs", album="Long Album", title="Song %d" % i,
             tracknumber=str(206 - i))

    # Hidden folders are passed over.
    song(".hidden/secret.mp3", artist="Hidden", album="Hidden", title="Hidden")

    # Compilations: flagged, with four artists; an album with a guest on one
    # track; different artists without the flag; the flag alone in each format.
    comp = os.path.join(out, "compilations")
    for n, artist in enumerate(["Alpha", "Bravo", "Charlie", "Delta"], 1):
        song("Best of 80s/%02d.flac" % n, comp, artist=artist, album="Best of 80s", title="Hit %d" % n,
             tracknumber=str(n), compilation="1")
    song("Band/Together/1.mp3", comp, artist="Band", album="Together", title="Start", tracknumber="1")
    song("Band/Together/2.mp3", comp, artist="Band feat. Guest", album="Together", title="Duet", tracknumber="2")
    song("Band/Together/3.mp3", comp, artist="Band", album="Together", title="End", tracknumber="3")
    song("Mixtape/a.ogg", comp, artist="Ogg One", album="Mixtape", title="A", tracknumber="1")
    song("Mixtape/b.opus", comp, artist="Opus Two", album="Mixtape", title="B", tracknumber="2")
    # A guest's track alone keeps the album its main artist's; with the flag it is a compilation.
    for ext in ("mp3", "m4a", "ogg", "opus"):
        song("Flagged/%s.%s" % (ext, ext), comp, artist="Solo", album="Flagged " + ext, title=ext,
             tracknumber="1", compilation="1")
        song("Flagged/%s-2.%s" % (ext, ext), comp, artist="Solo feat. Guest", album="Flagged " + ext,
             title=ext + " 2", tracknumber="2", compilation="1")
    song("Best of Solo/1.flac", comp, artist="Solo", album="Best of Solo", title="One", tracknumber="1",
         compilation="1")

    # Pictures of 700 KB in the tags of MP3, FLAC and Ogg files.
    large_picture = os.path.join(out, "large.jpg")
    with open(large_picture, "wb") as f:
        f.write(b"\xff\xd8\xff\xe0" + bytes(rng.randrange(256) for _ in range(700000)))
    for ext, folder in (("mp3", "MP3"), ("flac", "FLAC"), ("ogg", "Ogg")):
        song(folder + "/long." + ext, os.path.join(out, "large"), artist="Large", album=folder,
             title="Long " + ext, picture=large_picture)

    subprocess.run([tag_writer], input="\n".join(manifest) + "\n", text=True, check=True)
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
