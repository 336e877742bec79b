#!/usr/bin/env bash
# Makes a Wine prefix for running the Windows build: a fresh `wineboot -i` with Wine's
# virtual desktop at 1920x1080 on, so that windows open and close without a window
# manager (without one, each close waits ~2 s). A prefix this script finished before is
# used as it is: making one takes ~25 s.
# usage: tests/windows/make-wineprefix.sh PREFIX_DIR
# Needs DISPLAY: a desktop first started without a display keeps every later window of
# the prefix invisible for as long as its wineserver lives.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 PREFIX_DIR" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "$0: DISPLAY is not set; run it on an X server (xvfb-run -a ...)" >&2
  exit 2
fi
mkdir -p "$1"
export WINEPREFIX
WINEPREFIX=$(cd "$1" && pwd)
export WINEDEBUG=-all
# Neither Mono nor Gecko is needed, and a fresh prefix would offer to install both.
export WINEDLLOVERRIDES="mscoree=;mshtml="
ready=$WINEPREFIX/.moji-prefix-ready
[ -f "$ready" ] && exit 0

log=$WINEPREFIX/make-wineprefix.log
# Wine's output goes to a file: a pipe can hang while a wineserver still holds it.
if ! {
  wine wineboot -i &&
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f &&
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1920x1080 /f &&
    wineserver -w
} >"$log" 2>&1; then
  echo "$0: making the Wine prefix $WINEPREFIX failed; see $log" >&2
  exit 1
fi
touch "$ready"
