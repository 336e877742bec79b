#!/usr/bin/env bash
# Runs the Windows build's tests: ctest starts each test program through Wine (the
# toolchain file's emulator), in a Wine prefix of the build's own (BUILD_DIR/wineprefix,
# made on first use) and, without a display, on a virtual X server.
# usage: scripts/test-windows.sh [BUILD_DIR]   (default build-windows/, see scripts/windows.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-windows}
if [ ! -f "$dir/CTestTestfile.cmake" ]; then
  echo "$0: $dir holds no configured Windows build; make one with scripts/windows.sh" >&2
  exit 2
fi
dir=$(cd "$dir" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$dir"
fi

cmake --build "$dir" --parallel "$(nproc)"
export WINEPREFIX=$dir/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
"$root/tests/windows/make-wineprefix.sh" "$WINEPREFIX"

# A wineserver left from an earlier run may still show its windows on a display that
# is gone.
log=$dir/wineserver.log
wineserver -k >"$log" 2>&1 || true
wineserver -w >>"$log" 2>&1
# Wine starts its own services (the desktop among them) with the first program and
# ends them after the last one; started by a test, they would hold ctest's output pipe
# open long after the test. A console that idles for the whole run, reading a pipe
# that this script holds open, keeps them up, started here with their output in a file.
keeper=$(mktemp -d)
mkfifo "$keeper/input"
wine cmd.exe <"$keeper/input" >>"$log" 2>&1 &
exec 3>"$keeper/input"
# Closing the pipe lets the console read its end and exit, and Wine after it.
trap 'exec 3>&-; wait; wineserver -w >>"$log" 2>&1 || true; rm -r "$keeper"' EXIT
# The console starts in the background; the first test must not race it to start the
# server. A program run to its end here brings the server and services up (or finds
# them up), with their output in the file.
# Neither it nor the tests get the pipe's writing end: a service started with it open
# would keep the console from ever reading the end of it.
wine cmd.exe /c exit >>"$log" 2>&1 3>&-
cd "$dir"
ctest --output-on-failure 3>&-
