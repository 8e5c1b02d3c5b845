# Sourced by the screenshot scripts: a home of the editor's own in $work (settings,
# data, state and runtime directories), removed on exit, and a real X window.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/data" "$work/run" "$work/state"
chmod 700 "$work/run"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb
