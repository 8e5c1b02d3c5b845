#!/bin/sh
# Takes docs/find-bar.png: the find bar with its replace row below a script window,
# under Xvfb, after Ctrl+H and a search typed with xdotool.
# Usage: tests/editor/find_bar_screenshot.sh [BUILD_DIR]   (needs xvfb, xauth and xdotool)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target TambloGUI editor_screen_grab

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/data" "$work/run"
chmod 700 "$work/run"
cat > "$work/site.tmb" <<'SCRIPT'
[txt_content_replace]
version 1.0
version 1.1
d:\site\old
d:\site\new
index.htm
about.htm
[system_command]
echo done
dir d:\site\new
SCRIPT

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=xcb
cd "$work"
xvfb-run -a -s "-screen 0 800x600x24" sh -c '
  "$1/bin/TambloGUI" -Automation "$2/site.tmb" &
  editor=$!
  sleep 3
  # A click makes the window active, so that its shortcuts work.
  xdotool mousemove 300 200 click 1
  sleep 0.5
  xdotool key ctrl+Home ctrl+h
  sleep 0.5
  xdotool type --delay 50 "site"
  xdotool key F3 Tab
  xdotool type --delay 50 "www"
  sleep 0.5
  "$1/tests/editor/editor_screen_grab" "$3"
  kill $editor
' screenshot "$build" "$work" "$root/docs/find-bar.png"
echo "wrote $root/docs/find-bar.png"
