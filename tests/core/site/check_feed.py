#!/usr/bin/env python3
"""The site's feed as readers take it: a small catalog imported and built with
the feed on, served over HTTP on 127.0.0.1, read by feedparser (no error, every
album, every song's enclosure) and by newsboat (every album lands in its cache),
and every enclosure fetched with HTTP 200 and its stated length.

Usage: check_feed.py MUSALBUM_IMPORT MUSALBUM_BUILD
"""
import functools
import http.server
import os
import sqlite3
import subprocess
import sys
import tempfile
import threading
import urllib.request
import wave

import feedparser


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def make_music(folder):
    """Three albums of short MP3 songs, names with blanks, '#', '&' and Cyrillic."""
    silence = os.path.join(folder, "silence.wav")
    with wave.open(silence, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(8000)
        w.writeframes(b"\0\0" * 2000)
    albums = {
        ("Lake Choir", "Evening #1"): ["Dawn", "Mist"],
        ("Ансамбль", "Рассвет"): ["Первый луч"],
        ("Blue Trio", "Live & Loud"): ["One", "Two", "Three"],
    }
    music = os.path.join(folder, "music")
    for (artist, album), songs in albums.items():
        where = os.path.join(music, artist, album)
        os.makedirs(where)
        for n, title in enumerate(songs, 1):
            path = os.path.join(where, "%02d %s.mp3" % (n, title))
            subprocess.run(["lame", "--quiet", "-b", "32", "--tt", title, "--ta", artist, "--tl", album,
                            "--tn", str(n), silence, path], check=True)
    return music, sum(len(s) for s in albums.values()), len(albums)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    importer, builder = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        music, song_count, album_count = make_music(folder)
        album_file = os.path.join(folder, "music.mal")
        env = dict(os.environ, LANG="C")
        subprocess.run([importer, "--quiet", music, album_file], check=True, env=env)

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=music))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d/site" % server.server_address[1]
        try:
            # The site is served from the music folder under /site (a link), as a site below a path.
            os.symlink(".", os.path.join(music, "site"))
            subprocess.run([builder, album_file, os.path.join(music, "index.htm"), "--feed", "on",
                            "--site-url", base], check=True, env=env)
            feed_url = base + "/feed.xml"

            parsed = feedparser.parse(feed_url)
            if parsed.bozo:
                fail("feedparser: %r" % parsed.bozo_exception)
            if parsed.version != "atom10":
                fail("not Atom 1.0: %s" % parsed.version)
            if len(parsed.entries) != album_count:
                fail("%d entries for %d albums" % (len(parsed.entries), album_count))
            enclosures = [e for entry in parsed.entries for e in entry.enclosures]
            if len(enclosures) != song_count:
                fail("%d enclosures for %d songs" % (len(enclosures), song_count))
            for entry in parsed.entries:
                if not entry.link.startswith(base + "/index.htm#album-"):
                    fail("entry link %s" % entry.link)
                if not entry.get("author") or not entry.get("updated") or not entry.get("id"):
                    fail("entry without author, date or id: %s" % entry.title)
            for e in enclosures:
                with urllib.request.urlopen(e.href, timeout=10) as answer:
                    body = answer.read()
                    if answer.status != 200:
                        fail("%s: HTTP %d" % (e.href, answer.status))
                if len(body) != int(e.length):
                    fail("%s: %d bytes, the feed says %s" % (e.href, len(body), e.length))
                if e.type != "audio/mpeg":
                    fail("%s: type %s" % (e.href, e.type))

            # A real reader: newsboat fetches the feed into its cache.
            urls = os.path.join(folder, "urls")
            with open(urls, "w") as f:
                f.write(feed_url + "\n")
            config = os.path.join(folder, "config")
            open(config, "w").close()
            cache = os.path.join(folder, "cache.db")
            home = os.path.join(folder, "home")
            os.makedirs(home)
            reader = subprocess.run(["newsboat", "-x", "reload", "-u", urls, "-c", cache, "-C", config],
                                    env=dict(env, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home),
                                    capture_output=True, text=True, timeout=60)
            if reader.returncode != 0:
                fail("newsboat: %s %s" % (reader.stdout, reader.stderr))
            with sqlite3.connect(cache) as db:
                items = db.execute("SELECT title, enclosure_url FROM rss_item").fetchall()
            if len(items) != album_count:
                fail("newsboat holds %d items for %d albums: %r" % (len(items), album_count, items))
            for title, enclosure in items:
                if not enclosure.startswith(base + "/"):
                    fail("newsboat: %s has enclosure %r" % (title, enclosure))
        finally:
            server.shutdown()
    print("feed: %d albums, %d enclosures; feedparser and newsboat agree" % (album_count, song_count))
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
