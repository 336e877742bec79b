#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from its SVG artwork. Run by hand after
# editing the SVG (needs rsvg-convert from librsvg2-bin); the PNGs are kept in the repo.
set -euo pipefail
cd "$(dirname "$0")"
for size in 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" mojisagashi.svg -o "mojisagashi-$size.png"
done
