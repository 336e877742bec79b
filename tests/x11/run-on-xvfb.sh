#!/usr/bin/env bash
# Runs one test program on a virtual X server of its own, started before the program and
# stopped after it. The keyboard focus is one per X server: tests that activate their
# window and wait for it, run side by side on one server, would take it from each other.
# usage: run-on-xvfb.sh TEST_PROGRAM [arguments...]
set -euo pipefail
source "$(dirname "$0")/../own-server.sh"
program=$1
shift

runtime=$(mktemp -d "${TMPDIR:-/tmp}/moji-xvfb.XXXXXX")
# The server takes the first free display number itself and writes it out once clients
# can connect: no number is guessed that a server started beside it could take too.
mkfifo "$runtime/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$runtime/display" \
  >"$runtime/xvfb.log" 2>&1 &
stop_server_on_exit $! "$runtime"

display=
read -r -t 30 display <"$runtime/display" || true
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$runtime/xvfb.log" >&2 || true
  exit 1
fi

env -u MOJI_TEST_PRELOAD "${test_preload[@]}" DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
  "$program" "$@"
