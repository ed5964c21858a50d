#!/usr/bin/env bash
# Without a display: runs tavrel on an X server of its own on the sample
# document, saves a screenshot of its window and quits it. Says where the
# PNG is.
# Usage: scripts/sample-window-screenshot.sh [BUILD_DIR] (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
program="$build/src/shell/tavrel"
sample="$PWD/resources/samples/sample.tvd"
shot="$build/screenshot.png"
work="$(mktemp -d)"
server=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
read -r -t 20 number <&3 || { echo "Xvfb did not start" >&2; exit 1; }
exec 3<&-
export DISPLAY=":$number"
# Settings of its own, so the run neither reads nor changes the user's.
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Tavrel" && mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[General]\nTLVersionHistory="list:[\\"1.0.0\\"]"\n' > "$XDG_CONFIG_HOME/Tavrel/Tavrel.conf"
cp "$sample" "$work/sample.tvd"

"$program" "$work/sample.tvd" &
app=$!
window=""
for _ in $(seq 1 100); do
  window="$(xdotool search --onlyvisible --name '^sample' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "The document window did not appear" >&2
  exit 1
fi
sleep 1.5
import -display "$DISPLAY" -window "$window" "$shot"
xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+q || true
for _ in $(seq 1 50); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
wait "$app" 2>/dev/null || true
app=""
echo "Screenshot of the sample document's window: $shot"
