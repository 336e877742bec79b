#!/usr/bin/env bash
# Lets apt fetch Debian's source packages, which the scripts that build Qt and Mesa from
# source need. apt fetches sources only from deb-src entries, and Debian's images ship
# with binary entries alone: this adds the source twin of each, in a file of its own, and
# refreshes apt's lists. Does nothing where source entries exist already.
# usage: scripts/add-deb-src.sh WHAT   (WHAT: what the sources are for, for the message)
set -euo pipefail
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list; then
  exit 0
fi
echo "Adding the source twins of Debian's package entries to fetch ${1:-sources}" >&2
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/mojisagashi-deb-src.sources >/dev/null
else
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/mojisagashi-deb-src.list >/dev/null
fi
"${sudo_cmd[@]}" apt-get update -qq
