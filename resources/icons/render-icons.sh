#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from its SVG artwork. Run by hand after
# editing the SVG (needs rsvg-convert from librsvg2-bin); the PNGs are kept in the repo.
# 16 and 24 px only go into the Windows icon file, which the build makes from all of them.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" mojisagashi.svg -o "mojisagashi-$size.png"
done
