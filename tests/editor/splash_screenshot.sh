#!/bin/sh
# Takes docs/splash-over-frame.png: the splash screen over the main window at start,
# under Xvfb with a window manager (openbox).
# Usage: tests/editor/splash_screenshot.sh [BUILD_DIR]
#   (needs the packages xvfb, xauth, openbox, imagemagick and x11-utils)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target TambloGUI

. "$root/tests/editor/screenshot_home.sh"
printf '[system_command]\necho 你好，世界\n' > "$work/site.tmb"

cd "$work"
xvfb-run -a -s "-screen 0 1024x700x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  "$1/bin/TambloGUI" "$2/site.tmb" &
  editor=$!
  # As soon as the window manager has framed the main window: the splash lasts
  # under three seconds.
  for i in $(seq 100); do
    xwininfo -root -tree | grep -q "site.tmb" && break
    sleep 0.1
  done
  sleep 0.5
  import -window root "$3"
  kill $editor $wm
' screenshot "$build" "$work" "$root/docs/splash-over-frame.png"
echo "wrote $root/docs/splash-over-frame.png"
