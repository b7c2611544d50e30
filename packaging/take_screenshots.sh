#!/bin/sh
# Takes the screenshots the AppStream metainfo shows, into packaging/screenshots/:
# the main window with the example album open, on a virtual X display, and the
# web album musalbum-build writes from it, as a browser shows its index page.
#
#   packaging/take_screenshots.sh [BUILD_DIR]      (default: build)
#
# Run it by hand when the window or the site changes, and commit the PNGs. Besides
# the build it needs: apt-get install xvfb xdotool imagemagick x11-utils chromium
# SCREENSHOT_DISPLAY picks the X display (default :8).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
out=packaging/screenshots
display=${SCREENSHOT_DISPLAY:-:8}
work=$(mktemp -d)
xvfb= app=
cleanup() {
  [ -z "$app" ] || { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; } || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT
mkdir -p "$out" "$work/album" "$work/home"
cp -R examples/album/. "$work/album/"
# English, and none of this user's settings.
export LANG=C.UTF-8 LC_ALL= LC_MESSAGES= HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$build/musalbum" "$work/album/example.mal" &
app=$!
window=$(xdotool search --sync --onlyvisible --name 'example\.mal' | head -n 1)
sleep 2  # the lists fill once the event loop runs
import -window "$window" -strip "$out/main-window.png"

kill "$app"
wait "$app" 2>/dev/null || true
app=

# The site, in a browser on the same display: the artist opened in the list and
# its first album shown beside it (the points are where the example's names lie
# with Debian's fonts at this size).
"$build/tools/musalbum-build" "$work/album/example.mal" "$work/album/index.htm"
chromium --no-sandbox --disable-gpu --kiosk --no-first-run --window-position=0,0 --window-size=1024,640 \
  --user-data-dir="$work/browser" "file://$work/album/index.htm" >/dev/null 2>&1 &
app=$!
xdotool search --sync --onlyvisible --class chromium >/dev/null
sleep 4
xdotool mousemove 64 161 click 1
sleep 1
xdotool mousemove 147 183 click 1
sleep 1.5
xdotool mousemove 1000 600
sleep 0.5
import -window root -crop 1024x400+0+0 +repage -strip "$out/web-album.png"
echo "$out/main-window.png $out/web-album.png"
