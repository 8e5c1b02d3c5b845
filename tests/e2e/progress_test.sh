#!/bin/sh
# A run that goes on for more than a second draws one line of progress on a terminal's
# standard error, erased before anything else is printed there and at the end, and never
# in standard output; with standard output on the same terminal only when -q keeps it
# quiet. -v ends a run with its summary. The terminal is a pseudo-terminal of script(1).
set -eu
tamblo=$(realpath "$1")
command -v script > /dev/null || { echo "no script(1) (Debian package bsdutils)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

export TAMBLO_DRIVES="$work/drives" XDG_STATE_HOME="$work/state"
mkdir -p drives/d/site
for name in a b c; do printf 'old\n' > "drives/d/site/$name.html"; done
# The command outlasts the second after which the line is drawn.
printf '[system_command]\nsleep 1.3\n[txt_content_replace]\nold\nnew\nd:\\site\nd:\\out\n' > s.tmb
printf 'a.html\nb.html\nc.html\n' >> s.tmb
cp s.tmb failing.tmb
printf 'missing.html\n' >> failing.tmb

# Runs `tamblo ARGS` on a terminal, standard input from /dev/null; what the terminal
# showed goes to `shown`, carriage returns and all.
onTerminal() {
  script -qec "$tamblo --no-pause $*" /dev/null < /dev/null > shown || true
}
erase=$(printf '\r\033[K')
erased=$(printf '\r\033\\[K')  # as a pattern

# Standard output to a file: the line is drawn, erased before the summary, and the file
# holds what a run without a terminal prints.
onTerminal -v s.tmb '> out'
"$tamblo" --no-pause s.tmb < /dev/null > plain 2> /dev/null
cmp -s out plain || fail "standard output differs with a terminal on standard error"
grep -qF "${erase}tamblo: 1 entry done, 0 KiB written; [system_command]${erase}" shown ||
  fail "no line drawn and erased: $(od -c shown | head)"
summary="${erased}tamblo: 3 files written, 3 created, 1 command run, in 1\.[0-9][0-9] s"
grep -q "$summary" shown || fail "no summary after the line: $(cat -v shown)"
if grep -q "$(printf '\033')" out; then fail "escapes in standard output"; fi

# Standard output on the same terminal: nothing drawn among its lines.
onTerminal s.tmb
if grep -q "$(printf '\033')" shown; then fail "drawn among the console lines"; fi
grep -q 'd:\\site\\c.html to d:\\out\\c.html successed!' shown || fail "console lines"

# Quiet on the same terminal: drawn, erased before the failing entry's lines.
onTerminal -q failing.tmb
grep -qF "${erase}open d:\\site\\missing.html failed." shown ||
  fail "failure not after an erase: $(cat -v shown)"
if grep -q 'successed' shown; then fail "-q printed an entry carried out"; fi

# No terminal: the summary alone on standard error, whatever the workers.
for jobs in 1 4; do
  "$tamblo" --no-pause -v -j "$jobs" s.tmb < /dev/null > /dev/null 2> errors
  grep -qx 'tamblo: 3 files written, 0 created, 1 command run, in 1\.[0-9][0-9] s' errors &&
    [ "$(wc -l < errors)" = 1 ] || fail "-j $jobs: $(cat -v errors)"
done
echo "progress: drawn and erased on a terminal, never in standard output"
