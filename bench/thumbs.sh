#!/usr/bin/env bash
# The covers' thumbnails: COUNT albums of one song each and a 1200 x 1200 JPEG
# cover each (photo-like noise, so the decoder has real work), imported into a
# new album file (the pages for today's browsers on, so thumbnails are made),
# then built fresh, re-created with nothing changed, and built with the modern
# pages off; wall and processor time of each (/usr/bin/time).
# Usage: bench/thumbs.sh COUNT MUSALBUM-IMPORT MUSALBUM-BUILD. Not part of the tests.
set -euo pipefail
count=$1 import=$2 build=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/musalbum-thumbs.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 - "$work/silence.wav" <<'PY'
import sys, wave
w = wave.open(sys.argv[1], "wb"); w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
w.writeframes(b"\0\0" * 800); w.close()
PY
convert -size 1200x1200 plasma:fractal -quality 90 "$work/cover.jpg"
mkdir "$work/music"
for ((i = 0; i < count; i++)); do
  d="$work/music/Artist $((i / 10))/Album $i"
  mkdir -p "$d"
  lame --quiet -b 32 --tt "Song $i" --ta "Artist $((i / 10))" --tl "Album $i" "$work/silence.wav" "$d/01.mp3"
  # Every cover its own bytes (one pixel differs), as covers of different albums are.
  convert "$work/cover.jpg" -fill "rgb($((i % 256)),0,0)" -draw "point 0,0" -quality 90 "$d/cover.jpg"
done
"$import" --quiet "$work/music" "$work/a.mal"
run() {
  local label=$1
  shift
  /usr/bin/time -f "$label: wall %e s, cpu %U + %S s, peak %M KB" "$build" "$work/a.mal" "$work/music/index.htm" "$@"
}
run "fresh, $count covers' thumbnails"
run "re-create, nothing changed"
echo "thumbnails: $(ls "$work/music"/thumb-*.webp | wc -l) files, $(du -ch "$work/music"/thumb-*.webp | tail -1 | cut -f1)"
rm -f "$work/music"/thumb-*.webp "$work/music/.musalbum-site"
run "fresh, modern pages off (no thumbnails)" --modern-pages off
