#!/usr/bin/env bash
# Installs the Debian packages this game needs to build, run and test: for Linux; with
# `windows`, for the Windows version cross-built on Debian and tested under Wine; with
# `web`, for the browser version built with Emscripten and tested in Chromium, Firefox
# and WebKit.
# Quick no-op when everything is already there, so the README commands can call it
# every time.
# usage: scripts/install-deps.sh [windows|web]
set -euo pipefail

linux_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6svg6
  libgl-dev libgl1-mesa-dri libglu1-mesa-dev libegl1
  fonts-noto-cjk fontconfig
  python3-fonttools  # cuts the Japanese font subset the Windows build carries; tested here too
  kanjidic-xml  # KANJIDIC2: the kanji's readings and meanings on the learner's card
  xvfb xauth
  qt6-wayland weston  # the game natively on Wayland, and the compositor its tests run on
  dpkg-dev  # Debian's hardening flags (dpkg-buildflags), and the .deb's dependencies
  desktop-file-utils appstream file x11-utils  # install checks
  lintian  # the .deb checked against Debian's policy
)
windows_packages=(
  cmake ninja-build
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix  # posix threads, as Qt was built
  qt6-base-dev qt6-base-dev-tools  # moc, rcc and uic, and their CMake packages, run here
  fonts-noto-cjk python3-fonttools  # the Japanese font subset the game carries
  kanjidic-xml  # KANJIDIC2: the kanji's readings and meanings on the learner's card
  icoutils  # the .ico made from the icon's PNGs
  nsis  # the installer, through CPack
  wine wine64 xvfb xauth  # the tests, run as Windows programs
  xz-utils dpkg-dev patch  # Qt for Windows: unpacked, or built from Debian's source
)
web_packages=(
  cmake ninja-build xz-utils
  emscripten node-acorn  # the compiler, and the parser its JavaScript steps need
  qt6-base-dev qt6-base-dev-tools  # moc, rcc and uic, and their CMake packages, run here
  fonts-noto-cjk python3-fonttools  # the Japanese font subset the game carries
  kanjidic-xml  # KANJIDIC2: the kanji's readings and meanings on the learner's card
  nodejs chromium chromium-common  # the tests: a static server, and a real browser
  firefox-esr  # Firefox's engine, driven over WebDriver BiDi
  webkit2gtk-driver libwebkit2gtk-4.1-0  # WebKit's: WebKitWebDriver, and the MiniBrowser it runs
  xvfb xauth xdotool  # their display (neither draws WebGL 2 headless), and real right clicks there
  dpkg-dev patch  # Qt for WebAssembly: built from Debian's source where no archive is given
  git libglu1-mesa  # the site's source archive, and GLU's copyright file for its tessellator
)
if [ "${1:-}" = windows ]; then
  packages=("${windows_packages[@]}")
elif [ "${1:-}" = web ]; then
  packages=("${web_packages[@]}")
else
  packages=("${linux_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
# npm comes with some Node.js builds and separately with Debian's.
if [ "${1:-}" = web ] && ! command -v npm >/dev/null; then missing+=(npm); fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
