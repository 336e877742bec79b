#!/usr/bin/env bash
# Builds the game if needed and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to show the game on: run it from a desktop session (DISPLAY is not set)." >&2
  exit 1
fi
"$root/scripts/build.sh" "$root/build" >&2
exec "$root/build/app/mojisagashi"
