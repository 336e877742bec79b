#!/usr/bin/env bash
# Installs the Debian packages this game needs to build, run and test.
# Quick no-op when everything is already there, so the README commands can call it
# every time.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6svg6
  libgl-dev libgl1-mesa-dri libglu1-mesa-dev libegl1
  fonts-noto-cjk fontconfig
  xvfb xauth
  qt6-wayland weston  # the game natively on Wayland, and the compositor its tests run on
  desktop-file-utils appstream dpkg-dev file x11-utils  # install checks, the .deb
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
