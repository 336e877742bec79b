#!/usr/bin/env bash
# The installer as a player meets it: a silent per-machine install puts the game into
# Program Files with a Start menu shortcut and an entry in Add/Remove Programs; the
# installed game starts, shows its window and ends when Windows asks it to close; the
# silent uninstall then leaves no file (the software renderer's DLLs included), shortcut
# or registry key behind.
# usage: check-installer.sh SETUP.exe LAUNCH_CHECK.exe   (in a Wine prefix: WINEPREFIX, DISPLAY)
set -euo pipefail
setup=$1
launch_check=$2
export LC_ALL=C.UTF-8  # Wine's Unix file names in UTF-8, whatever the caller's locale
export WINEDEBUG=-all

drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Moji Sagashi"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Moji Sagashi/Moji Sagashi.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Moji Sagashi'
vendor_key='HKLM\Software\The Moji Sagashi developers'
log=$(mktemp)
trap 'rm -f "$log"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
key_exists() { wine reg query "$1" >"$log" 2>&1; }
value_of() { wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"; }
traces() {
  find "$drive" -iname '*moji*' -not -path '*/windows/*' 2>/dev/null
  key_exists "$uninstall_key" && echo "$uninstall_key"
  key_exists "$vendor_key" && echo "$vendor_key"
  true
}

[ -z "$(traces)" ] || fail "the prefix already holds the game before the install: $(traces)"

wine "$setup" /S >"$log" 2>&1 || fail "the silent install failed: $(cat "$log")"
[ -f "$folder/mojisagashi.exe" ] || fail "no mojisagashi.exe in Program Files"
[ -f "$folder/platforms/qwindows.dll" ] || fail "no platforms/qwindows.dll beside the game"
[ -f "$folder/licenses/NotoSansCJK-OFL.txt" ] || fail "the font's licence is not installed"
[ -f "$folder/licenses/KANJIDIC2.txt" ] || fail "the credit and licence of the kanji data are not installed"
for file in opengl32sw.dll libgallium_wgl.dll licenses/Mesa/mesa-license.rst; do
  [ -f "$folder/$file" ] || fail "the software renderer's $file is not installed"
done
[ -f "$shortcut" ] || fail "no Start menu shortcut named \"Moji Sagashi\""
# A shell link keeps its target's path among binary fields, in ANSI or UTF-16.
link_texts=$(strings -a "$shortcut" && strings -a -e l "$shortcut")
grep -qxF 'C:\Program Files\Moji Sagashi\mojisagashi.exe' <<<"$link_texts" ||
  fail "the shortcut does not start the installed game"
[ "$(value_of DisplayName)" = "Moji Sagashi" ] || fail "no Add/Remove Programs entry named Moji Sagashi"
[ "$(value_of UninstallString)" = '"C:\Program Files\Moji Sagashi\Uninstall.exe"' ] ||
  fail "the Add/Remove Programs entry does not name the uninstaller: $(value_of UninstallString)"
echo "installed: $(find "$folder" -type f | wc -l) files, shortcut and Add/Remove Programs entry"

wine "$launch_check" 'C:\Program Files\Moji Sagashi\mojisagashi.exe' >"$log" 2>&1 ||
  fail "the installed game did not run as expected: $(cat "$log")"
tr -d '\r' <"$log"

# The uninstaller copies itself to the temporary folder and returns at once, so its
# work is done when the folder is gone.
wine "$folder/Uninstall.exe" /S >"$log" 2>&1 || fail "the silent uninstall failed: $(cat "$log")"
for _ in $(seq 300); do
  [ -e "$folder" ] || break
  sleep 0.2
done
sleep 1
left=$(traces)
[ -z "$left" ] || fail "the uninstall left behind: $left"
echo "uninstalled: no file, shortcut or registry key left"
