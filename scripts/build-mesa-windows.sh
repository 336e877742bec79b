#!/usr/bin/env bash
# Builds the software OpenGL the Windows version carries for machines without a 3D driver,
# from Debian 12's own mesa source, cross-compiled with Debian's MinGW-w64 GCC 12 (posix
# threads): Mesa's WGL front end on its gallium "softpipe" rasterizer (LLVM for Windows is
# not in Debian, so there is no llvmpipe), OpenGL 3.3 core. The result follows Qt's
# convention: opengl32sw.dll (Mesa's opengl32.dll renamed) and the libgallium_wgl.dll it
# loads, both linked statically against libgcc, libstdc++ and winpthreads so that they
# import Windows' own DLLs only; Mesa's licence texts come along in licenses/.
# 10 to 20 minutes on 2 cores and ~1.5 GB of build tree. scripts/windows.sh runs this once
# when no ready-built archive is given (MOJI_MESA_WINDOWS_ARCHIVE).
# usage: scripts/build-mesa-windows.sh WORKDIR
#        (the DLLs land in WORKDIR/mesa-softpipe-win64, packed beside it as
#        mesa-softpipe-win64.tar.xz, the form MOJI_MESA_WINDOWS_ARCHIVE takes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
out=$work/mesa-softpipe-win64
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# Debian's python3, the one python3-mako installs into, rather than one earlier on PATH:
# Mesa's meson looks for mako with the first python3 it finds.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

# What only this build needs, on top of scripts/install-deps.sh windows.
tools=(meson ninja-build python3-mako bison flex pkg-config dpkg-dev xz-utils
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)
missing=()
for p in "${tools[@]}"; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)" = installed ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$work"
if ! ls mesa_22.3.6*.dsc >/dev/null 2>&1; then
  if ! apt-get source --download-only mesa >/dev/null 2>&1; then
    "$root/scripts/add-deb-src.sh" "Mesa's source"
    apt-get source --download-only mesa
  fi
fi
dsc=$(ls mesa_22.3.6*.dsc | head -n 1)
# Debian's patches applied, as Debian builds it.
rm -rf mesa-src
dpkg-source -x "$dsc" mesa-src >/dev/null

# The posix-thread compilers; -static links libgcc, libstdc++ and winpthreads into the
# DLLs (Mesa's own -static-libgcc -static-libstdc++ would still leave
# libwinpthread-1.dll imported through libstdc++'s threads).
cat >mingw64-posix.cross <<'EOF'
[binaries]
c = 'x86_64-w64-mingw32-gcc-posix'
cpp = 'x86_64-w64-mingw32-g++-posix'
ar = 'x86_64-w64-mingw32-ar'
strip = 'x86_64-w64-mingw32-strip'
windres = 'x86_64-w64-mingw32-windres'
# no Windows .pc files exist here; the Linux ones stay out of the build
pkgconfig = 'false'

[built-in options]
c_link_args = ['-static']
cpp_link_args = ['-static']

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF

# Only OpenGL through WGL on softpipe. zlib and zstd off (there are no Windows builds of
# them here, and Mesa's zlib wrap would download one); Mesa 22.3 has no shader cache on
# Windows.
rm -rf build install
meson setup build mesa-src --cross-file mingw64-posix.cross \
  --prefix="$work/install" --buildtype=release -Db_ndebug=true \
  -Dplatforms=windows -Dgallium-drivers=swrast -Dllvm=disabled -Dvulkan-drivers= \
  -Dshared-glapi=disabled -Dopengl=true -Dgles1=disabled -Dgles2=disabled -Degl=disabled \
  -Dglx=disabled -Dgbm=disabled -Dosmesa=false \
  -Dgallium-vdpau=disabled -Dgallium-va=disabled -Dgallium-xa=disabled -Dgallium-omx=disabled \
  -Dgallium-d3d12-video=disabled -Dmicrosoft-clc=disabled -Dshader-cache=disabled \
  -Dzlib=disabled -Dzstd=disabled -Dvalgrind=disabled -Dlibunwind=disabled -Dlmsensors=disabled \
  -Dbuild-tests=false >meson-setup.log 2>&1 || { tail -n 30 meson-setup.log >&2; exit 1; }
nice -n 10 ninja -C build -j"$(nproc)" >ninja.log 2>&1 || { grep -A20 FAILED ninja.log | head -n 60 >&2; exit 1; }
meson install -C build --strip >meson-install.log 2>&1

# Windows' own DLLs only, besides libgallium_wgl.dll itself.
for dll in install/bin/opengl32.dll install/bin/libgallium_wgl.dll; do
  for imported in $(x86_64-w64-mingw32-objdump -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    case ${imported,,} in
      gdi32.dll | kernel32.dll | msvcrt.dll | user32.dll | api-ms-win-* | libgallium_wgl.dll) ;;
      *)
        echo "$0: $dll imports $imported, which is not a Windows DLL" >&2
        exit 1
        ;;
    esac
  done
done

rm -rf "$out" && mkdir -p "$out/licenses"
cp install/bin/opengl32.dll "$out/opengl32sw.dll"
cp install/bin/libgallium_wgl.dll "$out/"
cp mesa-src/docs/license.rst "$out/licenses/mesa-license.rst"
cp mesa-src/debian/copyright "$out/licenses/mesa-debian-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$out/licenses/mingw-w64-winpthreads-copyright.txt"
cat >"$out/README.txt" <<EOF
Mesa $(sed -n 's/^Version: //p' "$dsc") (Debian 12 source): softpipe, a software OpenGL 3.3 core
for 64-bit Windows, built by Moji Sagashi's scripts/build-mesa-windows.sh. Qt loads it
with QT_OPENGL_DLL=opengl32sw.dll in the environment; opengl32sw.dll loads
libgallium_wgl.dll from the same folder.
EOF
tar -C "$work" -cJf "$work/mesa-softpipe-win64.tar.xz" mesa-softpipe-win64
rm -rf build install mesa-src
ls -l "$out"/*.dll
