#!/usr/bin/env bash
# The Debian package passes lintian, Debian's own checker of packages against its policy:
# no error and no warning, and where the build is hardened and optimized, as the
# package's build is, no note (I:) either, which is where lintian tells of missing
# hardening and needless sections. Its pedantic and experimental remarks are shown, to
# read, without failing.
# usage: check-lintian.sh DEB FAIL_ON (a comma-separated list, as lintian's --fail-on)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
deb=$1
fail_on=$2
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
lintian --version
status=0
lintian --fail-on "$fail_on" --display-info --pedantic --display-experimental --info "$deb" || status=$?
[ "$status" -eq 0 ] || fail "lintian found what fails on $fail_on in $(basename "$deb") (status $status)"
echo "OK: lintian finds nothing of $fail_on in $(basename "$deb")"
