#!/usr/bin/env bash
# The installed AppStream metainfo passes `appstreamcli validate --strict` and
# validate-tree, launches the installed desktop entry, and lists this version as the
# newest release, as does the package changelog. The form with screenshots, written
# when the game has a public address for them, must validate too, and name exactly
# the screenshots kept in packaging/screenshots at their real sizes.
# usage: check-metainfo.sh STAGE_DIR APP_ID EXECUTABLE VERSION SOURCE_DIR WORK_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
stage=$1
id=$2
executable=$3
version=$4
source_dir=$5
work=$6
share=$stage/usr/share
metainfo=$share/metainfo/$id.metainfo.xml

[ -f "$metainfo" ] || fail "no metainfo at $metainfo"
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli validate --strict rejected it"
appstreamcli validate-tree --no-net "$stage" || fail "appstreamcli validate-tree rejected the install"

grep -q "<id>$id</id>" "$metainfo" || fail "the component ID is not $id"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ "$launchable" = "$id.desktop" ] || fail "launchable is '$launchable', not $id.desktop"
[ -f "$share/applications/$launchable" ] || fail "the launchable $launchable is not installed"

newest=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] || fail "the newest release in the metainfo is '$newest', not $version"
changelog=$(gzip -dc "$share/doc/mojisagashi/changelog.gz" | head -n 1)
[[ "$changelog" == "mojisagashi ($version) "* ]] || fail "the changelog starts with '$changelog', not $version"
echo "newest release $version in the metainfo and the changelog"

# The address here only stands in for the real one: example.org is reserved for examples.
mkdir -p "$work"
with_screenshots=$work/$id.metainfo.xml
"${CMAKE:-cmake}" -DMOJI_METAINFO_TEMPLATE="$source_dir/packaging/mojisagashi.metainfo.xml.in" \
  -DMOJI_METAINFO_OUTPUT="$with_screenshots" -DMOJI_APP_ID="$id" -DMOJI_EXECUTABLE="$executable" \
  -DMOJI_HOMEPAGE_URL=https://example.org/mojisagashi \
  -DMOJI_SCREENSHOT_URL_BASE=https://example.org/mojisagashi/screenshots \
  -P "$source_dir/packaging/GenerateMetainfo.cmake"
appstreamcli validate --no-net --strict "$with_screenshots" || fail "the form with screenshots does not validate"

shots=$source_dir/packaging/screenshots
listed=()
while read -r width height url; do
  name=${url##*/}
  [ -f "$shots/$name" ] || fail "screenshot $name is not in packaging/screenshots"
  [ "$(png_size "$shots/$name")" = "${width}x$height" ] || fail "$name is $(png_size "$shots/$name"), the metainfo says ${width}x$height"
  listed+=("$name")
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\([^<]*\)</image>.*|\1 \2 \3|p' "$with_screenshots")
[ ${#listed[@]} -gt 0 ] || fail "the form with screenshots lists none"
for file in "$shots"/*.png; do
  [[ " ${listed[*]} " == *" $(basename "$file") "* ]] || fail "$(basename "$file") is in packaging/screenshots but not in the metainfo"
done
echo "screenshots: ${listed[*]}"
