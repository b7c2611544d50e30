#!/usr/bin/env bash
# Builds the import benchmark (optimised, in build-bench/) and runs it: 10,000
# tagged files made in $TMPDIR from one encoded file of each format, imported
# from the page cache, then musalbum-import beside a bare one-thread TagLib loop,
# warm and (as root) cold. Arguments go to musalbum-bench-import (e.g. --reps 3,
# --files 2000). Not part of the tests. A few minutes and 60 MB of disk.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUSALBUM_TESTS=OFF >/dev/null
cmake --build build-bench --parallel 2 --target musalbum-bench-import musalbum-import musalbum-bench-taglib-loop
templates="$(mktemp -d "${TMPDIR:-/tmp}/musalbum-templates.XXXXXX")"
trap 'rm -rf "$templates"' EXIT
python3 tests/make_music_fixture.py --templates "$templates"
echo "machine: $(nproc) cores; load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
./build-bench/bench/musalbum-bench-import --templates "$templates" --musalbum-import build-bench/tools/musalbum-import \
  --taglib-loop build-bench/bench/musalbum-bench-taglib-loop "$@"
echo "load average after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
