#!/usr/bin/env bash
# Builds the game for release (no tests, no benchmarks) and makes its Debian package
# with CPack. Install it with: sudo apt install ./build-package/mojisagashi_*.deb
# usage: scripts/package.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-package}")
[ $# -gt 0 ] && shift
"$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DMOJI_BUILD_TESTS=OFF \
  -DMOJI_BUILD_BENCH=OFF "$@"
cd "$dir"
rm -f ./*.deb
cpack -G DEB
deb=$(ls ./*.deb)
echo "Built $dir/${deb#./}"
echo "Install it with: sudo apt install $dir/${deb#./}"
