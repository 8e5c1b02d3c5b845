#!/bin/sh
# Takes docs/editor-run.png: 运行 > 在编辑器中运行 (Ctrl+F5) on a script that fails at its
# line 10, the 运行结果 panel below the script with the run's output, and the failing
# line's link clicked, under Xvfb with a window manager.
# Usage: tests/editor/run_screenshot.sh [BUILD_DIR]
#   (needs the packages xvfb, xauth, openbox, imagemagick and xdotool)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target TambloGUI tamblo

. "$root/tests/editor/screenshot_home.sh"
mkdir -p "$work/site/old"
for page in index about; do
  printf 'version 1.0\r\n<p>%s</p>\r\n' "$page" > "$work/site/old/$page.htm"
done
printf '[system_command]\r\necho 正在更新网站的版本号\r\n[txt_content_replace]\r\nversion 1.0\r\nversion 1.1\r\nsite\\old\r\nsite\\new\r\nindex.htm\r\nabout.htm\r\ncontact.htm\r\n[system_command]\r\necho 完成\r\n' \
  > "$work/site.tmb"

cd "$work"
xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  "$1/bin/TambloGUI" -Automation "$2/site.tmb" &
  editor=$!
  frame=$(xdotool search --sync --name "TambloGUI - site.tmb" | head -n 1)
  xdotool windowactivate --sync "$frame"
  xdotool windowsize "$frame" 1100 720
  xdotool windowmove "$frame" 40 20
  sleep 1
  # The check before the run finds the missing file: run all the same (是).
  xdotool key ctrl+F5
  sleep 2
  xdotool key alt+y
  sleep 2
  # The link of the failing entry, on the second line from the end of the output.
  xdotool mousemove 300 629 click 1
  sleep 1
  import -window root -crop 1102x746+39+0 +repage "$3"
  kill $editor $wm
' screenshot "$build" "$work" "$root/docs/editor-run.png"
echo "wrote $root/docs/editor-run.png"
