#!/usr/bin/env bash
# Builds the Debian package from this build with CPack, as scripts/package.sh does, and
# checks what it declares: name, version, section, a maintainer, and dependencies that
# bring what the game loads at run time (Qt with its xcb platform plugin, GLU, Mesa's
# DRI drivers, the Japanese font) and nothing that only building it needs. Its files
# are exactly those of the committed install list, with the program in /usr/games.
# usage: build-deb.sh BUILD_DIR OUT_DIR VERSION EXPECTED_LIST
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1
out=$2
version=$3
expected=$4

rm -rf "$out"
"${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -G DEB -B "$out"
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $out"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "mojisagashi_${version}_$arch.deb" ] || fail "unexpected file name $(basename "$deb")"
dpkg-deb --info "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = mojisagashi ] || fail "Package is not mojisagashi"
[ "$(field Version)" = "$version" ] || fail "Version is not $version"
[ "$(field Section)" = games ] || fail "Section is not games"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is not $arch"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

depends=$(field Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | grep -v '^$' | LC_ALL=C sort -u)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6opengl6 \
  libglu1-mesa libgl1-mesa-dri libstdc++6 libc6; do
  grep -qx "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
# The game carries its Japanese font: no font package is needed.
if grep -qx fonts-noto-cjk <<<"$names"; then fail "Depends names fonts-noto-cjk: $depends"; fi
recommends=$(field Recommends)
# Natively on Wayland: Qt's plugin, which brings EGL for the off-screen 3D view.
grep -qw qt6-wayland <<<"$recommends" || fail "Recommends lacks qt6-wayland: $recommends"
# The 3D view draws off screen into a plain widget; OpenGL widgets are not used.
if grep -qx libqt6openglwidgets6 <<<"$names"; then fail "Depends names libqt6openglwidgets6: $depends"; fi
everything=$(tr ',|' '\n\n' <<<"$depends, $recommends" | sed 's/(.*)//; s/ //g' | grep -v '^$' | LC_ALL=C sort -u)
if grep -E -- '-dev$|^(cmake|g\+\+|gcc|pkg-config|dpkg-dev|qt6-base-dev-tools)$' <<<"$everything"; then
  fail "Depends or Recommends name packages only the build needs: $depends; $recommends"
fi

# Debian's games live in /usr/games; everything else lies as `cmake --install` lays it.
contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' | LC_ALL=C sort)
if ! diff -u <(grep -v '^#' "$expected" | sed 's|^/usr/bin/mojisagashi$|/usr/games/mojisagashi|' |
  LC_ALL=C sort) <(printf '%s\n' "$contents"); then
  fail "the package's files differ from $expected (- expected, + packaged)"
fi
unpacked=$out/unpacked
dpkg-deb -x "$deb" "$unpacked"
file_type=$(file -b "$unpacked/usr/games/mojisagashi")
[[ "$file_type" == *", stripped"* ]] || fail "the packaged executable is not stripped: $file_type"
echo "OK: $(basename "$deb")"
