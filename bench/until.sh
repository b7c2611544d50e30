#!/bin/sh
# Times a start from outside (with farm-bench): runs a program until it is
# ready, then ends it.
#   until.sh window NAME CMD ...   until a visible window titled NAME is mapped (xdotool)
#   until.sh line PATTERN CMD ...  until it prints a line matching PATTERN
set -eu
kind=$1 what=$2
shift 2
if [ "$kind" = window ]; then
  "$@" >/dev/null 2>&1 &
  pid=$!
  # Polled every 10 ms: --sync waits half a second between its looks.
  until xdotool search --onlyvisible --name "^$what\$" >/dev/null 2>&1; do sleep 0.01; done
else
  dir=$(mktemp -d)
  mkfifo "$dir/out"
  "$@" >"$dir/out" 2>/dev/null &
  pid=$!
  grep -m1 -q "$what" <"$dir/out"
  rm -rf "$dir"
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
