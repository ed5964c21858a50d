#!/usr/bin/env bash
# Without a display: runs tavrel on an X server of its own, takes a
# screenshot of the start window, clicks the first template tile and takes
# one of the document it opens, then quits. Says where the PNGs are.
# Usage: scripts/start-window-screenshots.sh [BUILD_DIR] (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
program="$build/src/shell/tavrel"
start_png="$build/run-start-window.png"
document_png="$build/run-template-document.png"
rm -f "$start_png" "$document_png"

home="$(mktemp -d /tmp/tavrel-run-XXXXXX)"
mkdir -p "$home/config/Tavrel" "$home/runtime"
chmod 700 "$home/runtime"
# Not the first launch ever: no welcome page, no browser.
printf '[General]\nTLVersionHistory="list:[\\"1.0.0\\"]"\n' > "$home/config/Tavrel/Tavrel.conf"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
read -r -t 10 number <&"$fd" || { echo "Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$number" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$program" &
app=$!

window_named() {
  for _ in $(seq 1 100); do
    if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

start=$(window_named Tavrel) || { echo "The start window did not appear" >&2; exit 1; }
sleep 1
import -window root "$start_png"

# The first tile: right of the 171-point side bar, below the menu bar.
eval "$(xdotool getwindowgeometry --shell "$start")"
area=$((WIDTH - 171))
columns=$((area / 204 > 0 ? area / 204 : 1))
gap=$(((area - 170 * columns) / (columns + 1)))
xdotool mousemove --sync $((X + 171 + gap + 85)) $((Y + 19 + 34 + 63)) click 1
document=$(window_named Untitled) || { echo "No document opened from the template tile" >&2; exit 1; }
sleep 1
import -window root "$document_png"

xdotool windowfocus --sync "$document" key --clearmodifiers ctrl+q
wait "$app" || true
app=""
echo "Start window: $start_png"
echo "Document opened from its first template tile: $document_png"
