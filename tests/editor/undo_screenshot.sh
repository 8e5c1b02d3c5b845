#!/bin/sh
# Takes docs/editor-undo.png: 运行 > 撤消上次运行 asking whether to undo a run of the
# script, with what undoing it would restore, under Xvfb with a window manager.
# Usage: tests/editor/undo_screenshot.sh [BUILD_DIR]
#   (needs the packages xvfb, xauth, openbox, imagemagick and xdotool)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target TambloGUI tamblo

. "$root/tests/editor/screenshot_home.sh"
mkdir -p "$work/drives/d/site/old" "$work/drives/d/site/new"
for page in index about contact; do
  printf '<html>\r\n<p>version 1.0</p>\r\n<p>Copyright 2025</p>\r\n</html>\r\n' \
    > "$work/drives/d/site/old/$page.htm"
  printf '<html>\r\n<p>version 0.9</p>\r\n</html>\r\n' > "$work/drives/d/site/new/$page.htm"
done
printf '[txt_content_replace]\r\nversion 1.0\r\nversion 1.1\r\nd:\\site\\old\r\nd:\\site\\new\r\nindex.htm\r\nabout.htm\r\ncontact.htm\r\n' \
  > "$work/site.tmb"

export TAMBLO_DRIVES="$work/drives"
cd "$work"
"$build/bin/tamblo" site.tmb </dev/null >/dev/null
xvfb-run -a -s "-screen 0 1024x700x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  "$1/bin/TambloGUI" -Automation "$2/site.tmb" &
  editor=$!
  frame=$(xdotool search --sync --name "TambloGUI - site.tmb" | head -n 1)
  sleep 1
  # The Run menu, then its last item; places inside the main window.
  xdotool mousemove --window "$frame" 188 9 click 1
  sleep 0.7
  xdotool mousemove --window "$frame" 238 99 click 1
  xdotool search --sync --name "撤消上次运行 - site.tmb" >/dev/null
  sleep 1
  import -window root "$3"
  xdotool key Escape
  kill $editor $wm
' screenshot "$build" "$work" "$root/docs/editor-undo.png"
echo "wrote $root/docs/editor-undo.png"
