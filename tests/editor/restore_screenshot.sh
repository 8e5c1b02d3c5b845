#!/bin/sh
# Takes docs/editor-restore.png: the question that offers back the unsaved text of an
# editor killed with SIGKILL, at the next start, under Xvfb with a window manager.
# Usage: tests/editor/restore_screenshot.sh [BUILD_DIR]
#   (needs the packages xvfb, xauth, openbox, imagemagick and xdotool)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target TambloGUI

. "$root/tests/editor/screenshot_home.sh"
printf '[system_command]\r\necho saved\r\n' > "$work/site.tmb"
cd "$work"
xvfb-run -a -s "-screen 0 1024x700x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  "$1/bin/TambloGUI" -Automation "$2/site.tmb" &
  editor=$!
  frame=$(xdotool search --sync --name "TambloGUI - site.tmb" | head -n 1)
  sleep 1
  xdotool mousemove --window "$frame" 300 200 click 1
  xdotool key ctrl+End
  xdotool type --delay 30 "echo not saved yet"
  # The backup is written a moment after the last key.
  while [ -z "$(find "$2/state" -name "*.backup")" ]; do sleep 0.2; done
  kill -9 $editor
  "$1/bin/TambloGUI" -Automation &
  editor=$!
  xdotool search --sync --name "恢复未保存的文档" >/dev/null
  sleep 1
  import -window root "$3"
  xdotool key Escape
  sleep 0.5
  kill $editor $wm
' screenshot "$build" "$work" "$root/docs/editor-restore.png"
echo "wrote $root/docs/editor-restore.png"
