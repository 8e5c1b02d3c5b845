#!/bin/sh
# The bash completion offers every option that `tamblo --help` lists, the scripts
# (*.tmb, any letter case) and directories for the script, the runs that --runs lists
# after --undo, and directories only after --entries; the zsh and fish ones parse.
#
#   tests/e2e/completion_test.sh path/to/tamblo completion/tamblo.bash
set -eu
tamblo=$(realpath "$1")
completion=$(realpath "$2")
command -v bash > /dev/null || { echo "no bash"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The options of --help: the names that begin its items, a value's [=WHEN] left off.
"$tamblo" --help | awk '
  $0 == "Options:" { on = 1; next }
  on && /^[^ ]/ { on = 0 }
  on && /^  -/ {
    for (i = 1; i <= NF; i++) {
      name = $i; sub(/,$/, "", name); sub(/\[=.*/, "", name)
      if (name !~ /^-/) break
      print name
    }
  }' > help-options
[ "$(wc -l < help-options)" -ge 10 ] || { echo "FAIL: too few options in --help"; exit 1; }

mkdir -p sub state drives
touch a.tmb B.TMB notes.txt sub/inner.tmb
printf '[system_command]\ntrue\n' > run.tmb
XDG_STATE_HOME="$work/state" TAMBLO_DRIVES="$work/drives" "$tamblo" --no-pause run.tmb \
  > /dev/null < /dev/null
XDG_STATE_HOME="$work/state" "$tamblo" --runs | awk '{ print $3 }' > run-ids
[ -s run-ids ] || { echo "FAIL: no run listed"; exit 1; }

# Each line: the words typed, the last being completed; what is offered, sorted, follows.
XDG_STATE_HOME="$work/state" bash -c '
  . "$1"
  offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _tamblo
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort
  }
  offered "$2" - > options
  offered "$2" "" > scripts
  offered "$2" --check -j 2 s > after-options
  offered "$2" --undo "" > undo
  offered "$2" --entries "" > entries
  offered "$2" a.tmb "" > after-script
' completion "$completion" "$tamblo"

status=0
# The zsh and fish completions beside it read as their shells' scripts, where those are.
dir=$(dirname "$completion")
for pair in "zsh _tamblo" "fish tamblo.fish"; do
  shell=${pair% *}
  if command -v "$shell" > /dev/null && ! "$shell" -n "$dir/${pair#* }"; then
    echo "FAIL: ${pair#* } is no $shell script"
    status=1
  fi
done
check() {
  if ! cmp -s "$1" "$2"; then
    echo "FAIL: $3"
    diff "$1" "$2" || true
    status=1
  fi
}
sort -u help-options | comm -23 - options > missing
check /dev/null missing "options of --help the completion does not offer"
printf '%s\n' B.TMB a.tmb run.tmb state sub drives | sort > expected
check expected scripts "scripts"
printf '%s\n' state sub > expected
check expected after-options "scripts after options"
(cat run-ids; printf '%s\n' B.TMB a.tmb run.tmb state sub drives) | sort > expected
check expected undo "runs and scripts after --undo"
printf '%s\n' state sub drives | sort > expected
check expected entries "directories after --entries"
: > expected
check expected after-script "nothing after the script"
[ $status = 0 ] && echo "completion: $(wc -l < options) options offered, $(wc -l < help-options) in --help"
exit $status
