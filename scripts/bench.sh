#!/usr/bin/env bash
# Builds the benchmarks if needed and runs them all, each printing a table. Without a
# display they draw on a virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build"
run() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1920x1080x24" "$@"; fi
}
echo "== glyph meshes"
run "$root/build/bench/bench_glyphmesh"
echo
echo "== rendering"
run "$root/build/bench/bench_render"
