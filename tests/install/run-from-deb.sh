#!/usr/bin/env bash
# Unpacks the .deb into a scratch root (never this machine's own), starts the game the
# way a desktop would, from the Exec line of the packaged desktop entry with the scratch
# root's /usr/bin first on PATH, and checks that its main window comes up, carries the
# class named by StartupWMClass and a 32 x 32 icon, and stays up. The game has no way to
# quit from outside but a signal, so it is ended with one.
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
export PATH=$root/usr/bin:$PATH
program=$(command -v "${command[0]}") || fail "Exec=${command[0]} is not on PATH"
[ "$program" = "$root/usr/bin/${command[0]}" ] || fail "Exec=${command[0]} runs $program, not the packaged one"

log=$root/game.log
echo "starting: $exec_line (from $root/usr/bin)"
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

sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "the game exited while its window was up"; }
[ "$(main_window)" = "$window" ] || fail "the main window went away"
echo "OK: the packaged game is up with its window, class $wm_class; ending it"
