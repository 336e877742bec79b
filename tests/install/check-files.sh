#!/usr/bin/env bash
# The staged install holds exactly the files in the committed list: nothing missing,
# nothing that slipped in from a new install rule without anyone deciding to ship it.
# usage: check-files.sh STAGE_DIR EXPECTED_LIST
set -euo pipefail
stage=$1
expected=$2
actual=$(cd "$stage" && find . \( -type f -o -type l \) | sed 's|^\.||' | LC_ALL=C sort)
if ! diff -u <(grep -v '^#' "$expected" | LC_ALL=C sort) <(printf '%s\n' "$actual"); then
  echo "FAIL: the installed files differ from $expected (- expected, + installed)" >&2
  exit 1
fi
echo "$(printf '%s\n' "$actual" | wc -l) files, as listed"
