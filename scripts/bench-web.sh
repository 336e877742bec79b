#!/usr/bin/env bash
# The browser benchmark: the game's site, as scripts/web.sh builds it, against a floor
# page that shows the same scene the cheapest way (plain WebGL 2 beside a plain HTML
# panel), both in Debian's headless Chromium drawing WebGL 2 with SwiftShader. Prints a
# table of frames per second and browser CPU while Stage14 spins and Stage53 tumbles,
# frames while nothing moves, the time to the first frame and to the first grid, and
# the bytes a player downloads; each for the game and the floor, with their ratio and
# the targets. Then a table of first and repeat visits on a phone's connections
# (bench/web/visits.mjs): the time to a usable panel and the bytes sent. Exits non-zero
# when a target is missed.
#
# The floor's scene (the game's own meshes, grid, camera, light and materials) is
# written by bench_web_scene, a native program built in BUILD_DIR.
#
# usage: scripts/bench-web.sh [SITE_DIR [BUILD_DIR]] [-- options of bench/web/bench-web.mjs]
#   SITE_DIR   the built site (default build-web/site)
#   BUILD_DIR  where the native pieces are built (default build-bench-web)
# MOJI_BENCH_WEB names the tables to make: "frames visits" (the default), or one of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=$root/build-web/site
build=$root/build-bench-web
[ $# -gt 0 ] && [ "$1" != "--" ] && { site=$(realpath -m "$1"); shift; }
[ $# -gt 0 ] && [ "$1" != "--" ] && { build=$(realpath -m "$1"); shift; }
[ $# -gt 0 ] && [ "$1" = "--" ] && shift

if [ ! -f "$site/index.html" ] || [ ! -f "$site/mojisagashi-00.wasm" ]; then
  echo "No built site in $site: build it with scripts/web.sh" >&2
  exit 1
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMOJI_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target bench_web_scene --parallel "$(nproc)"

# A copy of the site, so that a build finishing meanwhile cannot change the game mid-run.
game=$build/game-site
rm -rf "$game" && cp -r "$site" "$game"
floor=$build/floor-site
rm -rf "$floor" && mkdir -p "$floor"
cp "$root"/bench/web/floor/* "$floor/"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_web_scene" "$floor/scene.json" 14 53
# The visits' floor shows what the game shows first, Stage1, and carries nothing more.
visits_floor=$build/floor-visits-site
rm -rf "$visits_floor" && mkdir -p "$visits_floor"
cp "$root"/bench/web/floor/* "$visits_floor/"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_web_scene" "$visits_floor/scene.json" 1

"$root/scripts/install-web-test-modules.sh"
status=0
for part in ${MOJI_BENCH_WEB:-frames visits}; do
  case $part in
    frames) node "$root/bench/web/bench-web.mjs" "$game" "$floor" --shots "$build/shots" "$@" || status=$? ;;
    visits) node "$root/bench/web/visits.mjs" "$game" "$visits_floor" || status=$? ;;
    *) echo "MOJI_BENCH_WEB: no table named $part" >&2; exit 2 ;;
  esac
done
exit "$status"
