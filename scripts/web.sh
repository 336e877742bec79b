#!/usr/bin/env bash
# Builds the browser version on Debian 12: installs what is missing, brings Qt for
# WebAssembly, builds the game with Emscripten, and makes
#   BUILD_DIR/site/                               the site: index.html at its root, the
#                                                 program's .js and .wasm, icons, licences,
#                                                 the game's source archive
#   BUILD_DIR/mojisagashi-VERSION-web.zip         that folder, index.html at the zip's root
# Any static web host serves the site as it stands; scripts/play-web.sh serves it here.
# Qt for WebAssembly is the one scripts/build-qt-wasm.sh describes, named by that
# recipe's digest and kept outside the build, in ~/.cache/mojisagashi/qt-wasm-DIGEST
# (under XDG_CACHE_HOME where that is set): taken from there, or unpacked there from the
# archive MOJI_QT_WASM_ARCHIVE names (a ready-built prefix packed as
# qt6-wasm-6.4.2.tar.xz) where that archive is of the same recipe, or else built there
# once from Debian's source (BUILD_DIR/qt holds the work; 3 to 8 minutes).
# scripts/test-web.sh tests the site in Chromium, Firefox and WebKit.
# usage: scripts/web.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-web}")
[ $# -gt 0 ] && shift

"$root/scripts/install-deps.sh" web
# Debian's emcc runs its JavaScript steps with the `node` on the PATH, which finds
# Debian's acorn only where it is Debian's own node; and it runs this python, not a
# shim that may come first on the PATH.
export NODE_PATH=/usr/share/nodejs
export EMSDK_PYTHON=/usr/bin/python3

qt_recipe=$root/scripts/build-qt-wasm.sh
qt_prefix=${XDG_CACHE_HOME:-$HOME/.cache}/mojisagashi/qt-wasm-$("$qt_recipe" --digest)/qt6-wasm-6.4.2
. "$root/scripts/prebuilt.sh"
bring_by_recipe "Qt for WebAssembly" MOJI_QT_WASM_ARCHIVE "$qt_recipe" "$qt_prefix" "$dir/qt" \
  "3 to 8 minutes"

# A build made with another Qt is configured afresh with this one.
qt_dir=$qt_prefix/lib/cmake/Qt6
if [ -f "$dir/CMakeCache.txt" ] && ! grep -qxF "Qt6_DIR:PATH=$qt_dir" "$dir/CMakeCache.txt"; then
  echo "Configuring $dir afresh for Qt of $qt_prefix" >&2
  "$qt_prefix/bin/qt-cmake" --fresh -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
elif [ ! -f "$dir/CMakeCache.txt" ]; then
  "$qt_prefix/bin/qt-cmake" -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
elif [ $# -gt 0 ]; then
  cmake "$dir" "$@" >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)"

# The site, made afresh so nothing stale stays in it, and its zip.
rm -rf "$dir/site"
cmake --install "$dir" --prefix "$dir/site" >/dev/null
(cd "$dir" && rm -f ./*.zip && cpack -G ZIP >/dev/null)
echo "Built $dir/site/index.html"
for package in "$dir"/*.zip; do echo "Built $package"; done
