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

# usage: bring_by_recipe WHAT VARIABLE RECIPE PREFIX WORK DURATION
#   WHAT      what it is, for the messages ("Qt for WebAssembly")
#   VARIABLE  the environment variable that may name a ready-built archive of it: a
#             folder named as PREFIX's last part, packed with tar and xz
#   RECIPE    the script that builds it from Debian's source: `RECIPE --digest` prints
#             the digest that names what it builds, `RECIPE WORK PREFIX` builds it in
#             WORK and installs it into PREFIX, whose file recipe-digest it writes last
#   PREFIX    where it is kept, outside the build, in a folder named by the digest (so
#             that builds of any checkout share it, and another recipe never meets it)
#   WORK      a folder of the build for the recipe's sources and build tree
#   DURATION  how long building takes, for the message ("about 40 minutes")
# A PREFIX whose recipe-digest is the recipe's is taken as it stands. Else an archive
# that VARIABLE names is unpacked into PREFIX, but only where it holds the same digest;
# any other archive is left alone, said so, and what the recipe describes is built into
# PREFIX and kept. So what is built on is always what the recipe in the tree makes.
bring_by_recipe() {
  local what=$1 variable=$2 recipe=$3 prefix=$4 work=$5 duration=$6
  local archive=${!variable:-} digest name found
  digest=$("$recipe" --digest)
  name=$(basename "$prefix")
  [ "$(cat "$prefix/recipe-digest" 2>/dev/null)" = "$digest" ] && return 0
  # One checkout at a time makes it; another waits and then finds it made.
  mkdir -p "$(dirname "$prefix")"
  exec {lock}>"$prefix.lock"
  if ! flock -n "$lock"; then
    echo "Waiting while another build makes $what into $prefix" >&2
    flock "$lock"
  fi
  if [ "$(cat "$prefix/recipe-digest" 2>/dev/null)" != "$digest" ] && [ -n "$archive" ]; then
    archive=$(realpath "$archive")
    found=$(tar -xJOf "$archive" "$name/recipe-digest" 2>/dev/null || echo "no digest")
    if [ "$found" = "$digest" ]; then
      echo "Unpacking $what from $archive into $prefix" >&2
      rm -rf "$prefix" "$prefix.unpacking" && mkdir -p "$prefix.unpacking"
      tar -xJf "$archive" -C "$prefix.unpacking"
      mv "$prefix.unpacking/$name" "$prefix" && rmdir "$prefix.unpacking"
    else
      echo "$archive is $what of another recipe ($found), not of this tree's ($digest):" \
           "not used" >&2
    fi
  fi
  if [ "$(cat "$prefix/recipe-digest" 2>/dev/null)" != "$digest" ]; then
    echo "Building $what of recipe $digest from Debian's source into $prefix" \
         "(once; $duration)" >&2
    "$recipe" "$work" "$prefix"
  fi
  flock -u "$lock"
  exec {lock}>&-
  [ "$(cat "$prefix/recipe-digest" 2>/dev/null)" = "$digest" ] || {
    echo "No $what of recipe $digest in $prefix" >&2
    exit 1
  }
}
