#!/usr/bin/env bash
# Builds the game and its tests if needed and runs every test. Without a display the
# tests run on a virtual X server.
# usage: scripts/test.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
[ $# -gt 0 ] && shift
"$root/scripts/build.sh" "$dir" "$@"
cd "$dir"
if [ -n "${DISPLAY:-}" ]; then
  ctest --output-on-failure
else
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure
fi
