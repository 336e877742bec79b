#!/usr/bin/env bash
# Runs one test program natively on Wayland, on a headless weston of its own (its own
# runtime folder and socket), started before the program and stopped after it.
# usage: run-on-weston.sh TEST_PROGRAM [arguments...]
set -euo pipefail
program=$1
shift

runtime=$(mktemp -d "${TMPDIR:-/tmp}/moji-weston.XXXXXX")
chmod 700 "$runtime"
socket=wayland-moji
# What the test program alone is to preload (a sanitizer's runtime): not this script,
# nor the compositor.
test_environment=(env -u DISPLAY -u MOJI_TEST_PRELOAD)
[ -n "${MOJI_TEST_PRELOAD:-}" ] && test_environment+=("LD_PRELOAD=$MOJI_TEST_PRELOAD")

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" \
  --width=1920 --height=1080 --idle-time=0 --log="$runtime/weston.log" &
weston_pid=$!
stop_weston() {
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  rm -rf "$runtime"
}
trap stop_weston EXIT

for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "weston did not start:" >&2
  cat "$runtime/weston.log" >&2 || true
  exit 1
fi

"${test_environment[@]}" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
  "$program" "$@"
