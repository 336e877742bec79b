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

cd "$root/tests/web"
# Installed afresh only when the lockfile changed.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.moji-lock; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
  cp package-lock.json node_modules/.moji-lock
fi
MOJI_WEB_SITE=$dir/site node --test ./*.test.mjs
