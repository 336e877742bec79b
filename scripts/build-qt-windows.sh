#!/usr/bin/env bash
# Builds Qt for Windows from Debian 12's own qt6-base source, cross-compiled with Debian's
# MinGW-w64 GCC 12 (posix threads) and Debian's host Qt tools of the same version: Core,
# Gui, Widgets, OpenGL (desktop, WGL), OpenGLWidgets, Test and the Windows platform
# plugin. About an hour on 2 cores and ~1.5 GB of build tree; the prefix is ~90 MB and
# relocatable. scripts/windows.sh runs this once when no ready-built archive is given.
# usage: scripts/build-qt-windows.sh WORKDIR   (the prefix lands in WORKDIR/qt6-mingw-6.4.2-x86_64)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$work/qt6-mingw-6.4.2-x86_64
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

cd "$work"
if ! ls qt6-base_6.4.2+dfsg.orig.tar.xz >/dev/null 2>&1; then
  if ! apt-get source --download-only qt6-base >/dev/null 2>&1; then
    "$root/scripts/add-deb-src.sh" "Qt's source"
    apt-get source --download-only qt6-base
  fi
fi
rm -rf qtbase-everywhere-src-6.4.2
tar -xJf qt6-base_6.4.2+dfsg.orig.tar.xz
# With -no-direct2d, Qt Gui leaves out the DirectWrite font database that the Windows
# platform plugin still names; the patch makes the plugin fall back to GDI's there.
patch -p1 -d qtbase-everywhere-src-6.4.2 < "$root/packaging/windows/qt-6.4.2-mingw-no-direct2d.patch"

rm -rf qtbuild && mkdir qtbuild && cd qtbuild
# Debian's source has the wintab and IAccessible2 sources removed: tablet events off.
# Left out as well, being of no use to the game: sql, network, dbus, xml, concurrent,
# printing, Vulkan and ICU.
../qtbase-everywhere-src-6.4.2/configure -prefix "$prefix" \
  -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- -qt-host-path /usr \
  -release -shared -opengl desktop -nomake examples -nomake tests \
  -no-dbus -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml \
  -no-feature-printsupport -no-feature-vulkan -no-feature-tabletevent -no-direct2d -no-icu \
  -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-freetype \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build . --parallel "$(nproc)"
cmake --install .
cd "$work" && rm -rf qtbuild qtbase-everywhere-src-6.4.2
