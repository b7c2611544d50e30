#!/usr/bin/env bash
# The main window's start and the first View, timed from outside under Xvfb
# against bare Qt programs started the same way, in interleaved runs
# (farm-bench --vs). Not part of the tests.
#   bench/window_start.sh [RUNS]      (BUILD=DIR: an existing build folder instead of build-bench)
# Start: musalbum until its window is mapped, against bench-bare-window (a
# QMainWindow with a menu and two lists). View: musalbum-preview until its page
# has loaded, against bench-bare-webview showing the same page.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
b=$PWD/${BUILD:-build-bench}
[ -n "${BUILD:-}" ] || cmake -S . -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUSALBUM_TESTS=OFF >/dev/null
cmake --build "$b" --parallel 2 --target musalbum musalbum-preview musalbum-build bench-bare-window bench-bare-webview
until=$PWD/bench/until.sh

display=:97
Xvfb $display -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

site=$(mktemp -d)
trap 'kill $xvfb; rm -rf "$site"' EXIT
# The example album's web album, written in a copy of its folder.
cp -r examples/album "$site/album"
"$b/tools/musalbum-build" "$site/album/example.mal" "$site/album/index.htm" >/dev/null
page=$site/album/index.htm
export QTWEBENGINE_DISABLE_SANDBOX=1

echo "machine: $(nproc) cores; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== window start: musalbum (A) against the bare window (B)"
farm-bench -n "$runs" --timeout 600 --vs "$until window BareWindow $b/bench/bench-bare-window" -- \
  "$until" window RiderAzovu "$b/musalbum"
echo "== first View: musalbum-preview (A) against a bare QWebEngineView (B), the same page"
farm-bench -n "$runs" --timeout 900 --vs "$until line ^loaded $b/bench/bench-bare-webview $page" -- \
  "$until" line '^loaded' "$b/musalbum-preview" "$page"
