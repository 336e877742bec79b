#!/usr/bin/env bash
# Installs the browser drivers and Lighthouse for the web tests and the web benchmark
# (tests/web, from its lockfile; it downloads no browser), afresh only when the lockfile
# changed. Lighthouse's trace engine asks for two packages by the tag "latest", which no
# lockfile holds still (npm ci refuses the lock once the tag moves on); package.json's
# overrides hold them to the versions Lighthouse itself asks for.
set -euo pipefail
cd "$(dirname "$0")/../tests/web"
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.moji-lock; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
  cp package-lock.json node_modules/.moji-lock
fi
