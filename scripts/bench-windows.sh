#!/usr/bin/env bash
# Runs the window benchmark of the Windows build as a Windows program under Wine: the
# game's window against bare Qt windows of its shape built with the same Qt, side by side
# in one run, printed as ratios. Without a display it draws on a virtual X server.
# With --software, all of them draw with the software renderer the game carries for
# machines without a 3D driver (QT_OPENGL_DLL=opengl32sw.dll, as a player can force it).
# usage: scripts/bench-windows.sh [BUILD_DIR] [--software] [bench_window arguments...]
#        (BUILD_DIR defaults to build-windows/, made by scripts/windows.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build-windows
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  dir=$1
  shift
fi
dir=$(realpath -m "$dir")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$dir" "$@"
fi
software=
arguments=()
for argument in "$@"; do
  if [ "$argument" = --software ]; then software=1; else arguments+=("$argument"); fi
done
cmake --build "$dir" --target bench_window
qt=$(sed -n 's/^MOJI_QT_WINDOWS_PREFIX:[A-Z]*=//p' "$dir/CMakeCache.txt")
# MinGW's runtime DLLs live in two folders: GCC's and the MinGW-w64 libraries'.
runtime=
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  runtime+=";Z:$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")"
done
export WINEPREFIX=$dir/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
"$root/tests/windows/make-wineprefix.sh" "$WINEPREFIX"
# The benchmark's DLLs where Windows looks for them; Wine passes QT_* on as WINEQT_*.
export WINEPATH="Z:$qt/bin$runtime" WINEQT_PLUGIN_PATH="Z:$qt/plugins"
if [ -n "$software" ]; then
  mesa=$(sed -n 's/^MOJI_MESA_WINDOWS_DIR:[A-Z]*=//p' "$dir/CMakeCache.txt")
  [ -f "$mesa/opengl32sw.dll" ] || {
    echo "$0: the build names no folder with opengl32sw.dll (MOJI_MESA_WINDOWS_DIR)" >&2
    exit 2
  }
  export WINEPATH="$WINEPATH;Z:$mesa" WINEQT_OPENGL_DLL=opengl32sw.dll
fi
# Wine's output goes to files: a pipe can hang while a wineserver still holds it.
out=$(mktemp -d)
trap 'rm -r "$out"' EXIT
status=0
wine "$dir/bench/bench_window.exe" "${arguments[@]}" >"$out/stdout" 2>"$out/stderr" || status=$?
wineserver -w || true
tr -d '\r' <"$out/stdout"
[ "$status" -eq 0 ] || tr -d '\r' <"$out/stderr" >&2
exit "$status"
