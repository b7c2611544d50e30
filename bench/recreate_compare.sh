#!/usr/bin/env bash
# Re-create of the headline site (1,000 x 20 x 12, 40,005 files) with nothing
# changed, as a whole musalbum-build process, for several builds side by side:
# each builds its own copy of the site once, then the builds take turns (the
# order rotating each round) and the median wall time and processor time (user
# + system, less moved by other load on the machine) of each are printed.
# Usage: bench/recreate_compare.sh ROUNDS MUSALBUM-BENCH LABEL=MUSALBUM-BUILD...
# (MUSALBUM-BENCH writes the album file). Not part of the tests.
set -euo pipefail
rounds=$1 bench=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/musalbum-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bench" --write-catalog "$work/a.mal"
labels=() builds=()
for arg in "$@"; do
  labels+=("${arg%%=*}")
  builds+=("${arg#*=}")
done
n=${#builds[@]}
for ((i = 0; i < n; i++)); do
  mkdir "$work/site$i"
  "${builds[i]}" "$work/a.mal" "$work/site$i/index.htm" --album-dir "$work/site$i"
  : >"$work/times$i"
done
for ((r = 0; r < rounds; r++)); do
  for ((j = 0; j < n; j++)); do
    i=$(((j + r) % n))
    /usr/bin/time -f '%e %U %S' -a -o "$work/times$i" \
      "${builds[i]}" "$work/a.mal" "$work/site$i/index.htm" --album-dir "$work/site$i"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
for ((i = 0; i < n; i++)); do
  printf '%-34s wall median %s s, cpu median %s s, of %d runs (wall: %s)\n' "${labels[i]}" \
    "$(awk '{print $1}' "$work/times$i" | median)" "$(awk '{print $2 + $3}' "$work/times$i" | median)" \
    "$rounds" "$(awk '{print $1}' "$work/times$i" | sort -n | tr '\n' ' ' | sed 's/ $//')"
done
