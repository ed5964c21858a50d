#!/usr/bin/env bash
# Installs what is missing, builds Tavrel and runs its main job: the
# desktop application, which opens the given documents, or its start
# window without any. Without a display it runs on X servers of its own
# and leaves screenshots: the sample document's window, the start window
# and a document opened from a template tile.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j4 --target tavrel
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/shell/tavrel "$@"
fi
scripts/sample-window-screenshot.sh build
exec scripts/start-window-screenshots.sh build
