#!/usr/bin/env bash
# Builds the benchmarks (optimised, in build-bench/) and runs them; arguments go
# to musalbum-bench (e.g. --reps 3, --only file). Not part of the tests.
# Takes a few minutes and about 1.5 GB of memory and 400 MB of disk in $TMPDIR.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUSALBUM_TESTS=OFF >/dev/null
targets=(musalbum-bench musalbum-build)
gui=0
if grep -q '^MUSALBUM_GUI:BOOL=ON' build-bench/CMakeCache.txt; then
  targets+=(musalbum-bench-ui)
  gui=1
fi
cmake --build build-bench --parallel 2 --target "${targets[@]}"
echo "machine: $(nproc) cores; load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
./build-bench/musalbum-bench "$@"
if [ "$gui" = 1 ]; then
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  chmod 700 "$XDG_RUNTIME_DIR"
  ./build-bench/musalbum-bench-ui
fi
echo "load average after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
