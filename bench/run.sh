#!/usr/bin/env bash
# Builds the benchmarks (optimised, in build-bench/) and runs them; arguments go
# to musalbum-bench (e.g. --reps 3, --only fresh; --only strace and --only ui
# pick the parts below). Not part of the tests.
# The re-create and fresh-build tables run twice: in $TMPDIR (on disk) and in
# /dev/shm (tmpfs), when it is there. Then the calls per site file of
# musalbum-build, counted with strace -c, into an empty folder and over an
# unchanged site. Takes several minutes on a quiet machine, about 1.5 GB of
# memory and 400 MB of disk in $TMPDIR.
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
bench=./build-bench/bench/musalbum-bench
build=./build-bench/tools/musalbum-build
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "machine: $(nproc) cores; load average before the run: $(load)"

# Whether the arguments ask for part $1 (no --only asks for every part).
wants() {
  local only=0 prev=""
  for a in "$@"; do
    [ "$prev" = --only ] && { only=1; [ "$a" = "$part" ] && return 0; }
    prev=$a
  done
  [ "$only" = 0 ]
}

# The arguments without their --only choices.
rest=()
skip=0
for a in "$@"; do
  if [ "$skip" = 1 ]; then skip=0; continue; fi
  [ "$a" = --only ] && { skip=1; continue; }
  rest+=("$a")
done

status=0
"$bench" --musalbum-build "$build" "$@" || status=1
for part in recreate fresh; do
  if [ -d /dev/shm ] && wants "$@"; then
    echo
    echo "The same on tmpfs (/dev/shm); load average: $(load)"
    "$bench" --musalbum-build "$build" "${rest[@]}" --work /dev/shm/musalbum-bench --only "$part" || status=1
  fi
done

part=strace
if wants "$@" && command -v strace >/dev/null; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/musalbum-strace.XXXXXX")
  "$bench" --write-catalog "$work/a.mal"
  mkdir "$work/site"
  # Calls per site file: the count of each call over the number of files.
  count() {
    strace -f -c -o "$work/calls" "$build" "$work/a.mal" "$work/site/index.htm" --album-dir "$work/site"
    local files
    files=$(find "$work/site" -maxdepth 1 -type f | wc -l)
    awk -v files="$files" -v what="$1" '
      $NF ~ /^(io_uring_enter|openat|open|newfstatat|fstat|statx|pread64|read|pwrite64|write|linkat|rename|renameat|renameat2|close|fsync|fdatasync|unlinkat|fchmod|fchown)$/ && ($4 >= files / 2 || $NF == "io_uring_enter") {
        line = line sprintf(" %s %.2f", $NF, $4 / files)
      }
      $NF == "total" { total = $4 }
      END { printf "  %-26s %d files:%s; all calls %.2f per file\n", what, files, line, total / files }' "$work/calls"
  }
  echo
  echo "Calls per site file of musalbum-build, 1,000 x 20 x 12, strace -f -c (${TMPDIR:-/tmp}):"
  count "into an empty folder"
  count "over the unchanged site"
  rm -rf "$work"
fi

part=ui
if [ "$gui" = 1 ] && wants "$@"; then
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  chmod 700 "$XDG_RUNTIME_DIR"
  ./build-bench/bench/musalbum-bench-ui
fi
echo "load average after the run: $(load)"
exit $status
