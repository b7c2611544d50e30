#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for SECONDS seconds,
# one after another, each in one process on one core.
#   fuzz/run.sh [SECONDS] [TARGET...]      targets: album_file int_text paths tags
# New inputs go to build-fuzz/corpus/<target> (the seeds in fuzz/corpus/ stay as
# they are); a crash is written to build-fuzz/findings/<target>/. Keep each
# finding as fuzz/regressions/<target>/<name> once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(album_file int_text paths tags)

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
  -DMUSALBUM_GUI=OFF -DMUSALBUM_TESTS=OFF -DMUSALBUM_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel 2 --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  regressions=()
  [ -d "fuzz/regressions/$t" ] && regressions=("fuzz/regressions/$t")
  echo "== $t: ${seconds}s"
  if ! "build-fuzz/fuzz/fuzz_$t" "build-fuzz/corpus/$t" "fuzz/corpus/$t" "${regressions[@]}" \
      -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$t/" 2>"build-fuzz/$t.log"; then
    status=1
    echo "   FINDING: see build-fuzz/$t.log and build-fuzz/findings/$t/"
  fi
  grep -E '^#[0-9]+' "build-fuzz/$t.log" | tail -1 || true
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "build-fuzz/$t.log" || true
done
exit $status
