#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# MUSALBUM_BUILD_DIR: another build folder than build/ (the README's test uses its own).
build="${MUSALBUM_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel --target musalbum musalbum-build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Without a display, build the example album's web site instead.
  out="$(mktemp -d "${TMPDIR:-/tmp}/musalbum-example.XXXXXX")"
  cp -R examples/album/. "$out"/
  "$build/tools/musalbum-build" "$out/example.mal" "$out/index.htm"
  echo "No display is available, so the program's window cannot open here." >&2
  echo "The example album's web site was built; its index page:" >&2
  echo "$out/index.htm"
  exit 0
fi
exec "$build/musalbum" "$@"
