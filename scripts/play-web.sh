#!/usr/bin/env bash
# Builds the browser version (scripts/web.sh) and serves its site on 127.0.0.1 until
# stopped with Ctrl+C. Open the address it prints in a browser.
# usage: scripts/play-web.sh [PORT]   (default: a free port)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/web.sh" "$root/build-web"
exec node "$root/tests/web/serve.mjs" "$root/build-web/site" "${1:-0}"
