#!/usr/bin/env bash
# Builds the benchmarks if needed and runs them all, each printing its table: the game's
# figures as ratios against floors measured in the same run, then the framework's own
# timings. Without a display they draw on a virtual X server. Exits non-zero when a
# target is missed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build" || exit 1
run() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1920x1080x24" "$@"; fi
}
status=0
echo "== the game's window against bare Qt windows of its shape: launch, memory, motion"
run "$root/build/bench/bench_window" || status=1
echo
echo "== the game: grid building, nothing drawn while nothing moves"
run "$root/build/bench/bench_game" || status=1
echo
echo "== framework: rendering and scene creation"
run "$root/build/bench/bench_render" || status=1
echo
echo "== framework: glyph meshes"
run "$root/build/bench/bench_glyphmesh" || status=1
exit $status
