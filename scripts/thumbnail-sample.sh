#!/usr/bin/env bash
# Makes the thumbnail of the sample document the way a file manager asks for
# it (tavrel-thumbnailer -s SIZE URI OUTPUT) and says where the PNG is.
# Usage: scripts/thumbnail-sample.sh [BUILD_DIR] (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
sample="$PWD/resources/samples/sample.tvd"
size=256

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DTAVREL_BUILD_TESTS=OFF -DTAVREL_BUILD_BENCH=OFF
fi
cmake --build "$build" --target tavrel-thumbnailer TavrelQuickLook

out="$(cd "$build" && pwd)/sample-thumbnail.png"
rm -f "$out"
uri="file://$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$sample")"
if "$build/src/quicklook/tavrel-thumbnailer" -s "$size" "$uri" "$out"; then
  echo "Thumbnail of $sample (at most ${size}x${size} pixels): $out"
else
  echo "No thumbnail could be made of $sample" >&2
  exit 1
fi
