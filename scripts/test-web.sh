#!/usr/bin/env bash
# Builds the browser version (scripts/web.sh), then tests its site end to end: the whole
# suite in Debian's headless Chromium (the game, its shapes, the learner's card, the site's licence, source
# and offline play, the game in a portal's frame, wherever else a page can be put (a
# strict policy, a sandboxed frame, one file), and Lighthouse's audits), then the
# game's core in Firefox ESR and in WebKitGTK (Safari's engine) on a virtual X display,
# each driven through its own WebDriver (tests/web, installed from its lockfile; it
# downloads no browser). The site is served on 127.0.0.1 on a free port, a portal's page
# around it on localhost. A test that hangs (a browser gone mid-test) fails after ten
# minutes rather than hold up the run.
# usage: scripts/test-web.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-web}")
[ $# -gt 0 ] && shift
"$root/scripts/web.sh" "$dir" "$@"

"$root/scripts/install-web-test-modules.sh"
cd "$root/tests/web"
# One file at a time, Chromium's first: two browsers at once would only slow both.
MOJI_WEB_SITE=$dir/site MOJI_WEB_FONT=$dir/resources/fonts/NotoSansCJKjp-Regular-subset.otf \
  MOJI_WEB_ENGINES=firefox,webkit \
  xvfb-run -a -s "-screen 0 2560x1600x24" node --test --test-concurrency=1 --test-timeout=600000 \
    ./game.test.mjs ./contextloss.test.mjs ./shapes.test.mjs ./card.test.mjs ./site.test.mjs ./failures.test.mjs \
    ./iframe.test.mjs ./hosts.test.mjs ./audit.test.mjs ./engines.test.mjs
