#!/usr/bin/env bash
# The slow kill loop (not part of ctest): musalbum-build writing a large web album
# over an older one, and a Save of a large album file over an older one, each
# killed with SIGKILL at a random moment, ROUNDS times. After every kill: the
# album file is whole, old or new; every site file is whole, old or new; no page
# exists that is neither; at most one temporary remains (the instant between its
# link and its rename), no larger than the file, and the next run clears it.
# Usage: tests/kill_loop.sh [ROUNDS] [ARTISTS]   (defaults 40 rounds, 1,000 x 20 x 12)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-40}
artists=${2:-1000}
build=${BUILD_DIR:-build}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel 2 --target musalbum-build kill_loop_child >/dev/null
tool=$(find "$build" -name musalbum-build -type f -perm -u+x | head -1)
child=$(find "$build" -name kill_loop_child -type f -perm -u+x | head -1)

work=$(mktemp -d "${TMPDIR:-/tmp}/musalbum-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ref_old" "$work/ref_new" "$work/site"
"$child" make "$work/old.mal" "$work/site" "$artists" 20 12 old
"$child" make "$work/new.mal" "$work/site" "$artists" 20 12 new
"$tool" "$work/old.mal" "$work/ref_old/index.htm" --album-dir "$work/ref_old"
"$tool" "$work/new.mal" "$work/ref_new/index.htm" --album-dir "$work/ref_new"

# How long one run takes, so that the kills spread over the whole of it.
elapsed() { local t0 t1; t0=$(date +%s%N); "$@"; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000 )); }
cp -a "$work/ref_old/." "$work/site/"
web_us=$(elapsed "$tool" "$work/new.mal" "$work/site/index.htm" --album-dir "$work/site")
cp "$work/old.mal" "$work/album.mal"
save_us=$(elapsed "$child" save "$work/new.mal" "$work/album.mal")
echo "one run: web album $((web_us / 1000)) ms, save $((save_us / 1000)) ms; $rounds rounds each"

check() {  # what: web | save
  python3 - "$work" "$1" <<'PY'
import os, stat, sys
work, what = sys.argv[1], sys.argv[2]
def read(p):
    with open(p, 'rb') as f:
        return f.read()
bad = []
temps = []
if what == 'web':
    for name in os.listdir(os.path.join(work, 'site')):
        p = os.path.join(work, 'site', name)
        if name.startswith('.musalbum-tmp.'):
            temps.append(p)
            continue
        b = read(p)
        olds = os.path.join(work, 'ref_old', name)
        news = os.path.join(work, 'ref_new', name)
        if not ((os.path.exists(olds) and read(olds) == b) or (os.path.exists(news) and read(news) == b)):
            bad.append(name)
else:
    b = read(os.path.join(work, 'album.mal'))
    if b not in (read(os.path.join(work, 'old.mal')), read(os.path.join(work, 'new.mal'))):
        bad.append('album.mal')
    if stat.S_IMODE(os.stat(os.path.join(work, 'album.mal')).st_mode) != 0o600:
        bad.append('album.mal mode')
    for name in os.listdir(work):
        if name.startswith('.musalbum-tmp.') or '.tmp' in name:
            temps.append(os.path.join(work, name))
            if stat.S_IMODE(os.stat(os.path.join(work, name)).st_mode) & 0o077:
                bad.append(name + ' readable by others')
if bad or len(temps) > 1:
    print('FAILED after a kill: %s; temporaries: %s' % (bad[:10], temps))
    sys.exit(1)
print(len(temps))
PY
}

temps_web=0
temps_save=0
for ((round = 1; round <= rounds; round++)); do
  # Create web-album over the old site.
  rm -rf "$work/site" && cp -a "$work/ref_old" "$work/site"
  "$tool" "$work/new.mal" "$work/site/index.htm" --album-dir "$work/site" &
  pid=$!
  sleep "$(awk -v us="$web_us" -v r="$RANDOM" 'BEGIN { printf "%.6f", us * r / 32768 / 1e6 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  temps_web=$((temps_web + $(check web)))
  "$tool" "$work/new.mal" "$work/site/index.htm" --album-dir "$work/site"
  if ! diff -r -q "$work/ref_new" "$work/site" >/dev/null; then
    echo "FAILED: the run after a kill did not give the new site (or left a temporary)"; exit 1
  fi

  # Save over the old album file, a private one.
  cp "$work/old.mal" "$work/album.mal" && chmod 600 "$work/album.mal"
  "$child" save "$work/new.mal" "$work/album.mal" &
  pid=$!
  sleep "$(awk -v us="$save_us" -v r="$RANDOM" 'BEGIN { printf "%.6f", us * r / 32768 / 1e6 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  temps_save=$((temps_save + $(check save)))
  "$child" save "$work/new.mal" "$work/album.mal"
  if ls -A "$work" | grep -q '^\.musalbum-tmp\.'; then
    echo "FAILED: a temporary survived the next Save"; exit 1
  fi
  printf '.'
done
echo
echo "passed: $rounds kills of each; temporaries met right after a kill: web album $temps_web, save $temps_save (each cleared by the next run)"
