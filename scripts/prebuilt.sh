# Sourced by the scripts that build for another platform (web.sh, windows.sh): brings a
# piece they build on, such as Qt for that platform, ready-built into a folder of the
# build. Not a command of its own.

# usage: bring_prebuilt WHAT VARIABLE HOME READY BUILDER DURATION
#   WHAT      what it is, for the messages ("Qt for WebAssembly")
#   VARIABLE  the environment variable that may name a ready-built archive of it
#   HOME      the folder it goes into
#   READY     a file in HOME that is there once it is
#   BUILDER   the script that builds it from Debian's source into HOME
#   DURATION  how long that takes, for the message ("about 40 minutes")
# With an archive, it is unpacked once; a different archive replaces what an earlier one
# left. Without one, it is built once, and kept.
bring_prebuilt() {
  local what=$1 variable=$2 home=$3 ready=$4 builder=$5 duration=$6
  local archive=${!variable:-}
  if [ -n "$archive" ]; then
    archive=$(realpath "$archive")
    if [ "$(cat "$home/unpacked-from" 2>/dev/null)" != "$archive" ] || [ ! -e "$ready" ]; then
      echo "Unpacking $what from $archive" >&2
      rm -rf "$home" && mkdir -p "$home"
      tar -xJf "$archive" -C "$home"
      echo "$archive" > "$home/unpacked-from"
    fi
  elif [ ! -e "$ready" ]; then
    echo "No $variable given: building $what from Debian's source into $home" \
         "(once; $duration)" >&2
    "$builder" "$home"
  fi
  [ -e "$ready" ] || {
    echo "No $what in $home" >&2
    exit 1
  }
}
