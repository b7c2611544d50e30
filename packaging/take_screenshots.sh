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
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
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

"$build/tools/musalbum-build" "$work/album/example.mal" "$work/album/index.htm"
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1024,640 \
  --screenshot="$work/web-album.png" "file://$work/album/index.htm" >/dev/null 2>&1
convert "$work/web-album.png" -strip "$out/web-album.png"
echo "$out/main-window.png $out/web-album.png"
