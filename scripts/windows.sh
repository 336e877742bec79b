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

qt_home=$dir/qt
qt_prefix=$qt_home/qt6-mingw-6.4.2-x86_64
archive=${MOJI_QT_WINDOWS_ARCHIVE:-}
if [ -n "$archive" ]; then
  archive=$(realpath "$archive")
  # Unpacked once; a different archive replaces what an earlier one left.
  if [ "$(cat "$qt_home/unpacked-from" 2>/dev/null)" != "$archive" ] || [ ! -d "$qt_prefix" ]; then
    echo "Unpacking Qt for Windows from $archive" >&2
    rm -rf "$qt_home" && mkdir -p "$qt_home"
    tar -xJf "$archive" -C "$qt_home"
    echo "$archive" > "$qt_home/unpacked-from"
  fi
elif [ ! -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "No MOJI_QT_WINDOWS_ARCHIVE given: building Qt for Windows from Debian's source" \
       "into $qt_home (once; about an hour)" >&2
  "$root/scripts/build-qt-windows.sh" "$qt_home"
fi
[ -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ] || {
  echo "No Qt for Windows in $qt_prefix" >&2
  exit 1
}

mesa_home=$dir/mesa
mesa_dir=$mesa_home/mesa-softpipe-win64
archive=${MOJI_MESA_WINDOWS_ARCHIVE:-}
if [ -n "$archive" ]; then
  archive=$(realpath "$archive")
  if [ "$(cat "$mesa_home/unpacked-from" 2>/dev/null)" != "$archive" ] || [ ! -d "$mesa_dir" ]; then
    echo "Unpacking Mesa's software OpenGL for Windows from $archive" >&2
    rm -rf "$mesa_home" && mkdir -p "$mesa_home"
    tar -xJf "$archive" -C "$mesa_home"
    echo "$archive" > "$mesa_home/unpacked-from"
  fi
elif [ ! -f "$mesa_dir/opengl32sw.dll" ]; then
  echo "No MOJI_MESA_WINDOWS_ARCHIVE given: building Mesa's software OpenGL for Windows from" \
       "Debian's source into $mesa_home (once; 10 to 20 minutes)" >&2
  "$root/scripts/build-mesa-windows.sh" "$mesa_home"
fi
for dll in opengl32sw.dll libgallium_wgl.dll; do
  [ -f "$mesa_dir/$dll" ] || {
    echo "No $dll in $mesa_dir" >&2
    exit 1
  }
done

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
