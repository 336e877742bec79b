# Helpers shared by the install checks (sourced).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# desktop_value FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_value() {
  awk -v key="$2" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$1"
}

# png_size FILE: "WIDTHxHEIGHT", read from the PNG header.
png_size() {
  local bytes
  read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
  [ ${#bytes[@]} -eq 8 ] || fail "$1 is too short to be a PNG"
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}
