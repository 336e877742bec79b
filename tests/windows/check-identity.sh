#!/usr/bin/env bash
# The game's executable says what it is, as Explorer, the taskbar and the file's
# Properties show it: its icon at every size from 16 to 256 px, its version details, and
# a manifest that runs it as the user who starts it.
# usage: check-identity.sh mojisagashi.exe PRODUCT_NAME FILE_VERSION PRODUCT_VERSION
set -euo pipefail
exe=$1
product=$2
file_version=$3
product_version=$4
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -r "$work"' EXIT

wrestool --extract --type=group_icon "$exe" --output="$work/icon.ico" ||
  fail "$exe has no icon"
sizes=$(icotool --list "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' | sort -n | xargs)
[ "$sizes" = "16 24 32 48 64 128 256" ] || fail "the icon's sizes are $sizes"

# The version strings are UTF-16 key and value pairs.
texts=$(wrestool --extract --raw --type=version "$exe" | strings -a -e l)
value_after() { grep -A1 -xF "$1" <<<"$texts" | sed -n 2p; }
[ "$(value_after ProductName)" = "$product" ] || fail "ProductName is $(value_after ProductName)"
[ "$(value_after FileDescription)" = "$product" ] || fail "FileDescription is $(value_after FileDescription)"
[ "$(value_after FileVersion)" = "$file_version" ] || fail "FileVersion is $(value_after FileVersion)"
[ "$(value_after ProductVersion)" = "$product_version" ] ||
  fail "ProductVersion is $(value_after ProductVersion)"
[ "$(value_after OriginalFilename)" = "$(basename "$exe")" ] ||
  fail "OriginalFilename is $(value_after OriginalFilename)"

manifest=$(wrestool --extract --raw --type=24 "$exe")
grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$manifest" || fail "the manifest asks for elevation"
echo "icon $sizes px; $product $file_version (product $product_version); runs as the user"
