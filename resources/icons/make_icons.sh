#!/usr/bin/env bash
# Draws the application icon of tavrel.svg at every hicolor size with
# ImageMagick's own primitives (no SVG renderer needed), at 4x, then shrinks.
set -euo pipefail
cd "$(dirname "$0")"
s=4
big=$(mktemp --suffix=.png)
trap 'rm -f "$big"' EXIT
convert -size $((256*s))x$((256*s)) xc:none \
  -fill '#1e74c8' -draw "roundrectangle $((12*s)),$((12*s)) $((244*s)),$((244*s)) $((44*s)),$((44*s))" \
  -fill '#f3f7fa' -draw "roundrectangle $((28*s)),$((28*s)) $((228*s)),$((228*s)) $((30*s)),$((30*s))" \
  -stroke '#c9d6e2' -strokewidth $((4*s)) \
  -draw "line $((78*s)),$((44*s)) $((78*s)),$((212*s))" \
  -draw "line $((128*s)),$((44*s)) $((128*s)),$((212*s))" \
  -draw "line $((178*s)),$((44*s)) $((178*s)),$((212*s))" \
  -stroke none \
  -fill '#f85c57' -draw "roundrectangle $((44*s)),$((62*s)) $((148*s)),$((96*s)) $((17*s)),$((17*s))" \
  -fill '#7ed321' -draw "roundrectangle $((92*s)),$((111*s)) $((212*s)),$((145*s)) $((17*s)),$((17*s))" \
  -fill '#4a90e2' -draw "roundrectangle $((60*s)),$((160*s)) $((156*s)),$((194*s)) $((17*s)),$((17*s))" \
  -stroke '#42505c' -strokewidth $((6*s)) \
  -draw "line $((148*s)),$((79*s)) $((166*s)),$((79*s))" \
  -draw "line $((166*s)),$((79*s)) $((166*s)),$((128*s))" \
  -draw "line $((166*s)),$((128*s)) $((190*s)),$((128*s))" \
  "PNG32:$big"
for size in 16 24 32 48 64 128 256; do
  mkdir -p hicolor/${size}x${size}
  convert "$big" -filter Lanczos -resize ${size}x${size} -strip "PNG32:hicolor/${size}x${size}/tavrel.png"
done
