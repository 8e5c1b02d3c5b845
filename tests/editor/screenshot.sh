#!/bin/sh
# Takes docs/editor.png, the editor with a script window open, docs/editor-check.png,
# the same after Check (F7), and docs/find-bar.png, the find bar with its replace row
# after Ctrl+H and a search, under Xvfb.
# Usage: tests/editor/screenshot.sh [BUILD_DIR]   (needs the packages xvfb and xauth;
# with xdotool it also turns Num Lock on, opens the File menu for the first picture
# and checks the script for the second; the third needs it)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target TambloGUI tamblo editor_screen_grab

. "$root/tests/editor/screenshot_home.sh"
cat > "$work/site.tmb" <<'SCRIPT'
[txt_content_replace]
version 1.0
version 1.1
d:\site\old
d:\site\new
index.htm
about.htm
contact.htm
[txt_content_replace_notcase]
Copyright 2025
Copyright 2026
d:\site\new
d:\site\new
*.htm
[system_command]
echo done
dir d:\site\new
SCRIPT

cd "$work"
xvfb-run -a -s "-screen 0 800x600x24" sh -c '
  "$1/bin/TambloGUI" -Automation "$2/site.tmb" &
  editor=$!
  sleep 3
  if command -v xdotool >/dev/null; then
    xdotool key Num_Lock
    xdotool mousemove 25 8 click 1
    sleep 1
  fi
  "$1/tests/editor/editor_screen_grab" "$3/editor.png"
  if command -v xdotool >/dev/null; then
    xdotool key Escape
    xdotool key F7
    sleep 3
    "$1/tests/editor/editor_screen_grab" "$3/editor-check.png"
    # A click makes the window active, so that its shortcuts work.
    xdotool mousemove 300 200 click 1
    sleep 0.5
    xdotool key ctrl+Home ctrl+h
    sleep 0.5
    xdotool type --delay 50 "site"
    xdotool key F3 Tab
    xdotool type --delay 50 "www"
    sleep 0.5
    "$1/tests/editor/editor_screen_grab" "$3/find-bar.png"
  fi
  kill $editor
' screenshot "$build" "$work" "$root/docs"
echo "wrote $root/docs/editor.png, editor-check.png and find-bar.png"
