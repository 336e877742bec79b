#!/usr/bin/env bash
# The installed desktop entry passes desktop-file-validate without a remark, and agrees
# with what is installed beside it: the executable it starts, the icon it names at every
# size (the same artwork as resources/icons), and the window class Qt gives the game.
# usage: check-desktop-entry.sh STAGE_DIR APP_ID WM_CLASS ICON_SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
stage=$1
id=$2
wm_class=$3
icon_source=$4
share=$stage/usr/share
entry=$share/applications/$id.desktop

[ -f "$entry" ] || fail "no desktop entry at $entry"
remarks=$(desktop-file-validate "$entry" 2>&1) || { echo "$remarks" >&2; fail "desktop-file-validate rejected it"; }
[ -z "$remarks" ] || { echo "$remarks" >&2; fail "desktop-file-validate has remarks"; }
echo "desktop-file-validate: no remarks on $(basename "$entry")"

[ "$(desktop_value "$entry" Type)" = Application ] || fail "Type is not Application"
for key in Name 'Name[ja]' Comment 'Comment[ja]' Keywords 'Keywords[ja]'; do
  [ -n "$(desktop_value "$entry" "$key")" ] || fail "$key is missing or empty"
done
[[ "$(desktop_value "$entry" Categories)" == Game\;* ]] || fail "Categories do not start with Game"
[ "$(desktop_value "$entry" StartupWMClass)" = "$wm_class" ] ||
  fail "StartupWMClass is not $wm_class, the class of the game's windows"

for key in Exec TryExec; do
  program=$(desktop_value "$entry" "$key")
  program=${program%% *}
  [[ "$program" != */* ]] || fail "$key names a path; launchers should find $program on PATH"
  [ -x "$stage/usr/bin/$program" ] || fail "$key=$program, but /usr/bin/$program is not installed"
done

[ "$(desktop_value "$entry" Icon)" = "$id" ] || fail "Icon is not the application ID $id"
for size in 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$icon" ] || fail "no ${size}x$size icon at $icon"
  [ "$(png_size "$icon")" = "${size}x$size" ] || fail "$icon is $(png_size "$icon"), not ${size}x$size"
  cmp -s "$icon" "$icon_source/mojisagashi-$size.png" || fail "$icon is not resources/icons/mojisagashi-$size.png"
done
svg=$share/icons/hicolor/scalable/apps/$id.svg
cmp -s "$svg" "$icon_source/mojisagashi.svg" || fail "$svg is not resources/icons/mojisagashi.svg"
echo "Icon=$id: 32, 48, 64, 128, 256 and scalable, all from resources/icons"
