#!/usr/bin/env bash
# Builds the browser version (scripts/web.sh), then tests its site end to end in Debian's
# headless Chromium, driven through puppeteer-core (tests/web, installed from its
# lockfile; it downloads no browser). The site is served on 127.0.0.1 on a free port.
# usage: scripts/test-web.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-web}")
[ $# -gt 0 ] && shift
"$root/scripts/web.sh" "$dir" "$@"

"$root/scripts/install-web-test-modules.sh"
cd "$root/tests/web"
MOJI_WEB_SITE=$dir/site node --test ./*.test.mjs
