#!/usr/bin/env bash
# The portable zip as a player uses it: unpacked into a folder whose path has spaces and
# Japanese characters, the game starts, shows its window and ends when Windows asks it
# to close, and writes nothing into its folder (which may as well be read-only).
# usage: check-portable-zip.sh GAME.zip LAUNCH_CHECK.exe   (in a Wine prefix: WINEPREFIX, DISPLAY)
set -euo pipefail
zip=$(realpath "$1")
launch_check=$2
export LC_ALL=C.UTF-8  # Wine's Unix file names in UTF-8, whatever the caller's locale
export WINEDEBUG=-all

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
user_folder=$(ls -d "$WINEPREFIX"/drive_c/users/*/ | grep -v /Public/ | head -n 1)
[ -n "$user_folder" ] || fail "no user folder in the Wine prefix"
place="${user_folder}ユーザー/ゲーム フォルダ"
rm -rf "${user_folder}ユーザー"
mkdir -p "$place"
(cd "$place" && cmake -E tar xf "$zip") || fail "could not unpack $zip"
game=$(find "$place" -name mojisagashi.exe)
[ -n "$game" ] || fail "no mojisagashi.exe in the zip"
game_folder=$(dirname "$game")
for file in platforms/qwindows.dll LICENSE.txt licenses/NotoSansCJK-OFL.txt licenses/Qt.txt \
  licenses/KANJIDIC2.txt opengl32sw.dll libgallium_wgl.dll licenses/Mesa/mesa-license.rst; do
  [ -f "$game_folder/$file" ] || fail "the zip lacks $file"
done

listing() { (cd "$place" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)
log=$(mktemp)
trap 'rm -f "$log"; rm -rf "${user_folder}ユーザー"' EXIT
windows_path='C:\'"${game#"$WINEPREFIX"/drive_c/}"
windows_path=${windows_path//\//\\}
echo "running $windows_path"
wine "$launch_check" "$windows_path" >"$log" 2>&1 || fail "the game did not run as expected: $(cat "$log")"
tr -d '\r' <"$log"
[ "$(listing)" = "$before" ] || fail "the game wrote into its folder: $(diff <(echo "$before") <(listing))"
echo "the game wrote nothing into its folder"
