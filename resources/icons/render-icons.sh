#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from its SVG artwork. Run by hand after
# editing the SVG (needs rsvg-convert from librsvg2-bin); the PNGs are kept in the repo.
# 16 and 24 px only go into the Windows icon file, which the build makes from all of them;
# 192 and 512 px are the web page's home-screen icons (its manifest). The maskable one is
# for launchers that cut the icon to a shape of their own (a circle, a squircle): they
# keep only the middle 80 % for certain, so the artwork sits within it, on the page's own
# background colour to the edges.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 192 256 512; do
  rsvg-convert -w "$size" -h "$size" mojisagashi.svg -o "mojisagashi-$size.png"
done
# 300 of 512 px: the rounded corners' farthest points stay inside the safe circle.
rsvg-convert -w 300 -h 300 --page-width 512 --page-height 512 --left 106 --top 106 \
  --background-color "#1b1d22" mojisagashi.svg -o mojisagashi-maskable-512.png
