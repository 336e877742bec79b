#!/usr/bin/env bash
# Unpacks the .deb into a scratch root (never this machine's own), starts the game the
# way a desktop would, from the Exec line of the packaged desktop entry, which names the
# program's path in /usr/games (here under the scratch root), and checks that its main
# window comes up, carries the class named by StartupWMClass, a 32 x 32 icon and a title
# that ends with the game's name, and stays up. The game has no way to quit from
# outside but a signal, so it is ended with one.
# Needs an X display; without one it runs itself on a virtual one.
# usage: run-from-deb.sh DEB APP_ID
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
deb=$(realpath "$1")
id=$2

root=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT

dpkg-deb -x "$deb" "$root"
entry=$root/usr/share/applications/$id.desktop
[ -f "$entry" ] || fail "the package has no $id.desktop"
exec_line=$(desktop_value "$entry" Exec)
wm_class=$(desktop_value "$entry" StartupWMClass)
read -r -a command <<<"$exec_line"
[ ${#command[@]} -gt 0 ] || fail "empty Exec line"
# Field codes stand for files or URLs to open; the game takes none.
for word in "${command[@]}"; do
  [[ "$word" != %* ]] || fail "Exec has the field code $word, but the game opens nothing"
done
# Some desktop sessions start programs with a PATH that leaves /usr/games out.
[[ "${command[0]}" == /usr/games/* ]] || fail "Exec=${command[0]} does not name the program in /usr/games"
[ "$(desktop_value "$entry" TryExec)" = "${command[0]}" ] || fail "TryExec is not ${command[0]}"
program=$root${command[0]}
[ -x "$program" ] || fail "Exec=${command[0]}, but the package does not install it"
command[0]=$program

log=$root/game.log
echo "starting: $exec_line (in $root)"
"${command[@]}" >"$log" 2>&1 &
pid=$!

# The main window is this process's viewable top-level window of the expected class. A
# start-up problem (no Japanese font, no OpenGL 3.3) shows instead a message box, which
# is a dialog, transient for the application, before the game exits.
main_window() {
  local window props info
  for window in $(xwininfo -root -tree | awk '/^ *0x/ { print $1 }'); do
    props=$(xprop -id "$window" _NET_WM_PID WM_CLASS WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE 2>/dev/null || true)
    [[ "$props" == *"_NET_WM_PID(CARDINAL) = $pid"$'\n'* ]] || continue
    [[ "$props" == *"WM_CLASS(STRING) = \""*"\", \"$wm_class\""* ]] || continue
    [[ "$props" == *"WM_TRANSIENT_FOR:  not found"* ]] || continue
    [[ "$props" != *_NET_WM_WINDOW_TYPE_DIALOG* ]] || continue
    info=$(xwininfo -id "$window" 2>/dev/null || true)
    [[ "$info" == *"Map State: IsViewable"* ]] || continue
    echo "$window"
    return
  done
}

window=
for _ in $(seq 60); do
  kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "the game exited at start"; }
  window=$(main_window)
  [ -z "$window" ] || break
  sleep 0.5
done
[ -n "$window" ] || { cat "$log" >&2; fail "no main window of class $wm_class after 30 s"; }
xwininfo -id "$window" | grep -E 'xwininfo|Width|Height|Map State'
xprop -id "$window" WM_CLASS
icon=$(xprop -id "$window" _NET_WM_ICON)
[[ "$icon" == *"Icon (32 x 32)"* ]] || fail "the window has no 32 x 32 icon"
# Task bars and window lists show this title; the entry's Name is the game's.
title=$(LC_ALL=C.UTF-8 xprop -id "$window" -notype _NET_WM_NAME)
echo "$title"
name=$(desktop_value "$entry" Name)
[[ "$title" == *"$name\"" && "$title" != *"$name"*"$name"* ]] ||
  fail "the window's title does not end with the game's name, $name, once"

sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "the game exited while its window was up"; }
[ "$(main_window)" = "$window" ] || fail "the main window went away"
echo "OK: the packaged game is up with its window, class $wm_class; ending it"
