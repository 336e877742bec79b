#!/usr/bin/env bash
# Builds the Windows version on Debian 12: installs what is missing, brings Qt for
# Windows, cross-builds the game and its tests with MinGW-w64, and makes
#   BUILD_DIR/deploy/                                 mojisagashi.exe and all it needs
#   BUILD_DIR/mojisagashi-VERSION-win64.zip           that folder, to unpack and run
#   BUILD_DIR/mojisagashi-VERSION-win64-setup.exe     the installer
# Qt comes from the archive MOJI_QT_WINDOWS_ARCHIVE names (a ready-built prefix packed as
# qt6-mingw-6.4.2-x86_64.tar.xz) or, without one, is built once from Debian's source
# into BUILD_DIR/qt (about an hour). Mesa's software OpenGL, which the game draws with
# where a machine has no 3D driver, comes from the archive MOJI_MESA_WINDOWS_ARCHIVE names
# (mesa-softpipe-win64.tar.xz) or, without one, is built once from Debian's source into
# BUILD_DIR/mesa (10 to 20 minutes). scripts/test-windows.sh runs the tests under Wine.
# usage: scripts/windows.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-windows}")
[ $# -gt 0 ] && shift

"$root/scripts/install-deps.sh" windows

. "$root/scripts/prebuilt.sh"
qt_home=$dir/qt
qt_prefix=$qt_home/qt6-mingw-6.4.2-x86_64
bring_prebuilt "Qt for Windows" MOJI_QT_WINDOWS_ARCHIVE "$qt_home" \
  "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" "$root/scripts/build-qt-windows.sh" "about an hour"

mesa_home=$dir/mesa
mesa_dir=$mesa_home/mesa-softpipe-win64
bring_prebuilt "Mesa's software OpenGL for Windows" MOJI_MESA_WINDOWS_ARCHIVE "$mesa_home" \
  "$mesa_dir/opengl32sw.dll" "$root/scripts/build-mesa-windows.sh" "10 to 20 minutes"
[ -f "$mesa_dir/libgallium_wgl.dll" ] || {
  echo "No libgallium_wgl.dll in $mesa_dir" >&2
  exit 1
}

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64-x86_64.cmake" \
    -DMOJI_QT_WINDOWS_PREFIX="$qt_prefix" -DMOJI_MESA_WINDOWS_DIR="$mesa_dir" "$@" >/dev/null
elif [ $# -gt 0 ] || ! grep -qxF "MOJI_MESA_WINDOWS_DIR:PATH=$mesa_dir" "$dir/CMakeCache.txt"; then
  cmake "$dir" -DMOJI_MESA_WINDOWS_DIR="$mesa_dir" "$@" >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)"

# The folder a player runs the game from, made afresh so nothing stale stays in it.
rm -rf "$dir/deploy"
cmake --install "$dir" --prefix "$dir/deploy" >/dev/null
(cd "$dir" && rm -f ./*.zip ./*-setup.exe && cpack -G "ZIP;NSIS" >/dev/null)
echo "Built $dir/deploy/mojisagashi.exe"
for package in "$dir"/*.zip "$dir"/*-setup.exe; do echo "Built $package"; done
