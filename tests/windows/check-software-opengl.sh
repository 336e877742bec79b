#!/usr/bin/env bash
# The game's choice of OpenGL, from the deployed folder as players get it, told by Qt's own
# log (qt.qpa.gl), the game's (moji.opengl) and the DLLs the running game has loaded:
#  - where the driver offers OpenGL 3.3 (Wine's opengl32 on the host's Mesa), the game
#    draws with it and never loads the software renderer's DLLs;
#  - where it offers 3.0, as old drivers do, the game draws its grid with the software
#    renderer it carries, writes nothing into its folder and ends with status 0;
#  - the same with the software renderer gone from a copy of the folder: the start-up
#    check's message, naming what was found and what is missing, and status 1, within
#    seconds;
#  - where the software renderer falls short too, the message names both.
# The driver is made to offer 3.0 through a Mesa configuration file of the host's, which
# the software renderer, a Windows DLL, never reads; MESA_GL_VERSION_OVERRIDE=3.0 reaches
# both, and so stands for the last case.
# usage: check-software-opengl.sh DEPLOY_DIR LAUNCH_CHECK.exe   (in a Wine prefix: WINEPREFIX, DISPLAY)
set -euo pipefail
deploy=$(realpath "$1")
launch_check=$2
export WINEDEBUG=-all
# Wine hands QT_* variables to a Windows program only when named WINEQT_*.
export WINEQT_LOGGING_RULES="qt.qpa.gl=true;moji.opengl=true"
export WINEQT_FORCE_STDERR_LOGGING=1
unset WINEQT_OPENGL_DLL MESA_GL_VERSION_OVERRIDE

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d)
log=$work/log
trap 'rm -rf "$work"' EXIT
# run FOLDER --grid|--refused [TITLE]: launch_check on the game in FOLDER; its log in $log.
run() {
  local folder=$1 mode=$2
  shift 2
  wine "$launch_check" "$mode" "$(winepath -w "$folder/mojisagashi.exe")" "$@" >"$log" 2>&1 || return 1
}
# grep reads the whole log: one that stopped early would fail the pipe (pipefail).
says() { tr -d '\r' <"$log" | grep -F -- "$1" >/dev/null; }
dlls() { tr -d '\r' <"$log" | sed -n 's/^OpenGL DLLs loaded: //p'; }
listing() { (cd "$1" && find . -printf '%p %s %T@\n' | sort); }

# A working driver: the system's OpenGL, and nothing of the software renderer.
run "$deploy" --grid || fail "the game did not show its grid on the system's OpenGL: $(cat "$log")"
# Qt names the system's DLL without its extension.
says 'Using WGL and OpenGL from "opengl32"' || fail "Qt did not draw with opengl32.dll: $(cat "$log")"
! says opengl32sw || fail "the software renderer was named on a working driver: $(cat "$log")"
case ",$(dlls)," in
  *opengl32sw* | *gallium*) fail "the software renderer's DLLs were loaded on a working driver: $(dlls)" ;;
esac
echo "working driver: $(tr -d '\r' <"$log" | grep -m1 '^grid shown'); OpenGL DLLs loaded: $(dlls)"

# A driver with OpenGL 3.0 only: the software renderer, chosen by the game itself. Without
# uniform buffers Mesa offers no more than 3.0; Mesa reads its configuration file from the
# home folder, which Wine hands on to every program it starts.
mkdir -p "$work/home"
cat >"$work/home/.drirc" <<'EOF'
<?xml version="1.0" standalone="yes"?>
<driconf>
  <device>
    <application name="every program" executable_regexp=".*">
      <option name="mesa_extension_override" value="-GL_ARB_uniform_buffer_object" />
    </application>
  </device>
</driconf>
EOF
own_home=${HOME:-}
export HOME=$work/home
cp -r "$deploy" "$work/game"
before=$(listing "$work/game")
run "$work/game" --grid || fail "the game did not show its grid on OpenGL 3.0: $(cat "$log")"
says 'Using WGL and OpenGL from "opengl32sw.dll"' || fail "Qt did not draw with opengl32sw.dll: $(cat "$log")"
says 'drawing with the software renderer' || fail "the game did not say it chose the software renderer: $(cat "$log")"
case ",$(dlls)," in
  *opengl32sw.dll*libgallium_wgl.dll* | *libgallium_wgl.dll*opengl32sw.dll*) ;;
  *) fail "the software renderer's DLLs were not loaded: $(dlls)" ;;
esac
says 'exit status 0' || fail "the game did not end with status 0: $(cat "$log")"
[ "$(listing "$work/game")" = "$before" ] ||
  fail "the game wrote into its folder: $(diff <(echo "$before") <(listing "$work/game"))"
says 'system OpenGL 3.0' || fail "the driver did not offer OpenGL 3.0 as set up: $(cat "$log")"
echo "driver with OpenGL 3.0: $(tr -d '\r' <"$log" | grep -m1 '^grid shown'); OpenGL DLLs loaded: $(dlls)"

# The same driver with the software renderer gone from a copy of the folder, as a
# trimmed or half-copied folder has it: the message, and status 1, within seconds. Asked
# for a context again here, Wine's opengl32 hangs for good in the old-style context Qt
# falls back to after a 3.3 one is refused, so the game takes what it found when it
# probed the driver, and asks no more.
cp -r "$deploy" "$work/trimmed"
rm "$work/trimmed/opengl32sw.dll" "$work/trimmed/libgallium_wgl.dll"
started=$(date +%s)
run "$work/trimmed" --refused "Moji Sagashi" ||
  fail "the game, trimmed, under an old driver did not refuse to start as expected: $(cat "$log")"
took=$(($(date +%s) - started))
says 'OpenGL 3.3 is needed, but found OpenGL 3.0' || fail "the message does not name what was found: $(cat "$log")"
says 'missing from its folder (opengl32sw.dll, libgallium_wgl.dll)' ||
  fail "the message does not name what is missing: $(cat "$log")"
echo "old driver, folder trimmed: the message and status 1 in ${took} s"

# The same with the driver held to 3.0 by MESA_GL_VERSION_OVERRIDE instead, which also
# reaches the software renderer; first without opengl32sw.dll alone.
export HOME=$own_home
export MESA_GL_VERSION_OVERRIDE=3.0
rm "$work/game/opengl32sw.dll"
run "$work/game" --refused "Moji Sagashi" || fail "the game did not refuse to start as expected: $(cat "$log")"
says 'OpenGL 3.3 is needed, but found OpenGL 3.0' || fail "the message does not name what was found: $(cat "$log")"
says 'missing from its folder (opengl32sw.dll)' || fail "the message does not name what is missing: $(cat "$log")"
says 'graphics driver' || fail "the message does not say how to get a driver: $(cat "$log")"
echo "without opengl32sw.dll: $(tr -d '\r' <"$log" | grep -m1 'OpenGL 3.3 is needed')"

# The software renderer offering 3.0 too, as the override reaches it as well: the message
# names what each offered.
cp "$deploy/opengl32sw.dll" "$work/game/"
run "$work/game" --refused "Moji Sagashi" ||
  fail "the game did not refuse to start as expected: $(cat "$log")"
says 'OpenGL 3.3 is needed, but found OpenGL 3.0 (softpipe)' ||
  fail "the message does not name what the software renderer offered: $(cat "$log")"
says 'the graphics driver offers OpenGL 3.0' || fail "the message does not name what the driver offered: $(cat "$log")"
says 'cannot draw either' || fail "the message does not say that the software renderer failed too: $(cat "$log")"
echo "both at OpenGL 3.0: $(tr -d '\r' <"$log" | grep -m1 'OpenGL 3.3 is needed')"
