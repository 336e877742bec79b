#!/usr/bin/env bash
# Runs one test program natively on Wayland, on a headless weston of its own (its own
# runtime folder and socket), started before the program and stopped after it.
# usage: run-on-weston.sh TEST_PROGRAM [arguments...]
set -euo pipefail
source "$(dirname "$0")/../own-server.sh"
program=$1
shift

runtime=$(mktemp -d "${TMPDIR:-/tmp}/moji-weston.XXXXXX")
chmod 700 "$runtime"
socket=wayland-moji

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" \
  --width=1920 --height=1080 --idle-time=0 --log="$runtime/weston.log" &
stop_server_on_exit $! "$runtime"

for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "weston did not start:" >&2
  cat "$runtime/weston.log" >&2 || true
  exit 1
fi

env -u DISPLAY -u MOJI_TEST_PRELOAD "${test_preload[@]}" XDG_RUNTIME_DIR="$runtime" \
  WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$program" "$@"
