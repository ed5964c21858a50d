#!/usr/bin/env bash
# Installs what is missing, builds Tavrel and runs its main job: the
# desktop application, which opens on its start window. Without a display
# it runs on an X server of its own and leaves screenshots of the start
# window and of a document opened from a template tile.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j4 --target tavrel
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/shell/tavrel "$@"
fi
exec scripts/start-window-screenshots.sh build
