#!/bin/bash
# Stops runs with kill -9 and SIGINT at random moments, then takes each back with --undo:
# a replacement into a directory the run makes, a replacement into existing targets, a
# transplant into existing targets and a pattern copy over existing and new names. After
# the undo the tree must be as it was before the run, entry for entry (type, mode, size,
# bytes and the times of its files; what the run made gone), --runs must tell how the run
# ended and that it was undone, and no hidden copy may be left. A run that ended before
# its signal is undone all the same. With --all-or-nothing a run stopped by SIGINT takes
# itself back.
#
#   undo_interruption_test.sh TAMBLO [TRIALS]     (trials per job, default 10)
set -euo pipefail
# Jobs of their own: without job control a background command starts with SIGINT ignored.
set -m
for tool in awk md5sum find sort xargs realpath cmp; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
tamblo=$(realpath "$1")
trials=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'echo "undo interruption test: a step failed at line $LINENO"' ERR
cd "$work"
# The snapshot reads times to the nanosecond, and the pristine tree sets them.
find . -maxdepth 0 -printf '' 2> /dev/null && touch -d @1.5 probe 2> /dev/null &&
  [ "$(date +%N)" != N ] || { echo "skipped: find, touch or date cannot work in nanoseconds"; exit 77; }
export TAMBLO_DRIVES="$work/drives" XDG_STATE_HOME="$work/state"

# The tree every trial starts from, made once and copied with its modes and times: 800
# small sources and one of several MiB, 300 transplant hosts and one large one, and half
# the copies' names taken already.
mkdir -p pristine/d/tree pristine/d/hosts pristine/d/copies
for i in $(seq 1 800); do
  awk -v n="$i" 'BEGIN { for (l = 0; l < 60; l++) print "file " n " line " l " old text" }' \
    > "pristine/d/tree/f$i.txt"
done
awk 'BEGIN { for (l = 0; l < 300000; l++) print "line " l " old text here" }' > pristine/d/tree/big.txt
{ echo "// begin"; awk 'BEGIN { for (l = 0; l < 2000; l++) print "block line " l }'; echo "// end"; } \
  > pristine/d/block.txt
for i in $(seq 1 300); do
  printf 'head %d\n// begin\nold %d\n// end\ntail %d\n' "$i" "$i" "$i" > "pristine/d/hosts/h$i.txt"
done
{ awk 'BEGIN { for (l = 0; l < 150000; l++) print "head " l }'; echo "// begin"; echo "// end";
  awk 'BEGIN { for (l = 0; l < 150000; l++) print "tail " l }'; } > pristine/d/hosts/big.txt
for i in $(seq 1 2 800); do echo "copy $i kept" > "pristine/d/copies/f$i.bak"; done
# Modes and times of their own, so that a file put back in the wrong way shows.
chmod 0600 pristine/d/tree/f1*.txt pristine/d/copies/f1*.bak
chmod 0640 pristine/d/hosts/h2*.txt
chmod 0700 pristine/d/hosts
n=0
while IFS= read -r -d '' file; do
  n=$((n + 1))
  touch -d "@$((1500000000 + n * 7919)).$((n * 104729 % 1000000000))" "$file"
done < <(find pristine -type f -print0)

# Spelt as a script writer might: letters in another case, one directory made two deep.
{ echo "[txt_content_replace]"; echo old; echo new; echo 'd:\Tree'; echo 'd:\out\new'
  ls pristine/d/tree; } > new-tree.tmb
{ echo "[txt_content_replace]"; echo old; echo new; echo 'd:\tree'; echo 'D:\TREE'
  ls pristine/d/tree; } > existing.tmb
{ echo "[txt_content_replace_txt]"
  for host in $(ls pristine/d/hosts); do
    printf '// begin\n// end\nd:\\block.txt\n// begin\n// end\nd:\\hosts\\%s\n' "$host"
  done; } > transplant.tmb
printf '[copy_file]\nd:\\tree\nd:\\Copies\n*.txt > *.bak\n' > copy.tmb
jobs=(new-tree existing transplant copy)

# Every entry of drive d: the type, mode, size and time of each file and its checksum, the
# type and mode of each directory (whose times and sizes follow the names in it).
snapshot() {
  (cd drives/d &&
    find . \( -type d -printf 'd %m %p\n' \) -o -printf '%y %m %s %T@ %p\n' | LC_ALL=C sort -k5 &&
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r md5sum)
}
fresh() {
  rm -rf drives state
  cp -a pristine drives
}
# The one run kept: its --runs line; empty when none is.
run_line() { "$tamblo" --runs | grep -F "  $work/$1.tmb  " || true; }
temporaries() { find drives -name '.*.tamblo-*'; }

# Each job once in full: it must change the tree, an undo must restore it, and its time
# bounds the delays of its trials. A kill -9 between naming a whole copy and renaming it
# over its target leaves the copy beside it: one is planted as the run would leave it,
# which the undo must remove, and one of another run that is gone, which it must leave.
declare -A took
declare -A wrote=([new-tree]=out/new [existing]=tree [transplant]=hosts [copy]=copies)
other_run=$(sh -c 'echo $$')
for job in "${jobs[@]}"; do
  fresh
  snapshot > before.txt
  start=$(date +%s%N)
  "$tamblo" "$job.tmb" < /dev/null > out.txt 2>&1 || { echo "FAIL: $job: $(tail -c 300 out.txt)"; exit 1; }
  took[$job]=$(( ($(date +%s%N) - start) / 1000000 ))
  snapshot > after.txt
  ! cmp -s before.txt after.txt || { echo "FAIL: the whole run of $job changed nothing"; exit 1; }
  run=$(ls state/tamblo/runs)
  echo whole > "drives/d/${wrote[$job]}/.f1.txt.tamblo-${run##*-}-q7"
  [ "$job" = new-tree ] || echo other > "drives/d/${wrote[$job]}/.f2.txt.tamblo-$other_run-q7"
  "$tamblo" --undo > undo.txt 2>&1 || { echo "FAIL: undo of $job: $(tail -c 300 undo.txt)"; exit 1; }
  grep -q '^removed D:.*\\.f1\.txt\.tamblo-[0-9]*-q7$' undo.txt ||
    { echo "FAIL: the undo of $job does not say it removed the run's hidden copy"; exit 1; }
  if [ "$job" != new-tree ]; then
    rm "drives/d/${wrote[$job]}/.f2.txt.tamblo-$other_run-q7" ||
      { echo "FAIL: the undo of $job removed the hidden copy of another run"; exit 1; }
  fi
  snapshot > after.txt
  cmp -s before.txt after.txt && [ -z "$(temporaries)" ] ||
    { echo "FAIL: the undo of the whole run of $job:"; diff before.txt after.txt | head; exit 1; }
done

echo "whole runs (ms): $(for j in "${jobs[@]}"; do printf "%s %s  " "$j" "${took[$j]}"; done)"
failures=0 restored=0 nothing=0 finished=0 taken_back=0
fail() {
  echo "FAIL $job $signal after ${delay} ms: $*"
  failures=$((failures + 1))
}
# The tree as it was before the run, and no hidden copy anywhere on the drives.
expect_unchanged() {
  snapshot > after.txt
  if ! cmp -s before.txt after.txt; then
    fail "the tree is not as it was: $(diff before.txt after.txt | head -6 | tr '\n' ' ')"
    return 1
  fi
  local left
  left=$(temporaries)
  [ -z "$left" ] || { fail "hidden copies left: $left"; return 1; }
}
# Starts a run of the job with `options`, and after `delay` ms sends it `signal`; `status`
# is its exit status.
interrupt() {
  "$tamblo" "$@" "$job.tmb" < /dev/null > out.txt 2>&1 &
  local pid=$!
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -s "$signal" "$pid" 2>/dev/null || true
  status=0
  { wait "$pid"; } 2>/dev/null || status=$?
}

for job in "${jobs[@]}"; do
  for trial in $(seq 1 "$trials"); do
    signal=$([ $((trial % 2)) = 1 ] && echo KILL || echo INT)
    fresh
    snapshot > before.txt
    # Anywhere in a whole run; its last steps come after the journal's end.
    delay=$(( ${SRANDOM:-$RANDOM} % (took[$job] + 1) ))
    interrupt
    line=$(run_line "$job")
    ending=${line##*  }
    by_signal=$((128 + $(kill -l "$signal")))
    case $signal:$ending:$status in
      KILL:killed:137 | INT:"stopped by SIGINT":130) ;;
      *:complete:0 | *:complete:"$by_signal") ;;
      # Stopped before its journal was begun.
      *::"$by_signal") ;;
      *) fail "status $status, --runs: '$line', output: $(tail -c 200 out.txt)"; continue ;;
    esac
    # A run that had finished asks for shorter delays (the first run may have been slow).
    if [ "$ending" = complete ]; then
      finished=$((finished + 1))
      took[$job]=$((took[$job] * 4 / 5))
    fi
    undo_status=0
    "$tamblo" --undo > undo.txt 2>&1 || undo_status=$?
    if grep -q "^tamblo: no run to undo in " undo.txt; then
      # Nothing changed yet: the tree is as it was, and the run, if kept, not undone.
      if [ "$undo_status" != 1 ] || [[ $line == *undone* ]] ||
         [[ $line =~ \ [1-9][0-9]*\ (replaced|created) ]]; then
        fail "nothing to undo, but status $undo_status and --runs: '$line'"
      elif expect_unchanged; then
        nothing=$((nothing + 1))
      fi
      continue
    fi
    if [ "$undo_status" != 0 ] || ! grep -q "^Undone: " undo.txt; then
      fail "the undo ended with $undo_status: $(tail -c 300 undo.txt)"
      continue
    fi
    [ "$(run_line "$job")" = "$line, undone" ] ||
      fail "--runs after the undo: '$(run_line "$job")', before it: '$line'"
    expect_unchanged && restored=$((restored + 1))
  done
done

# With --all-or-nothing a run stopped by SIGINT takes itself back; one that finished
# first is undone.
signal=INT
for job in "${jobs[@]}"; do
  fresh
  snapshot > before.txt
  delay=$(( ${SRANDOM:-$RANDOM} % (took[$job] / 2 + 1) ))
  interrupt --all-or-nothing
  line=$(run_line "$job")
  if [[ $line == *complete ]]; then
    "$tamblo" --undo > undo.txt 2>&1 || fail "the undo ended with $?: $(tail -c 300 undo.txt)"
  elif [ -n "$line" ]; then
    [[ $line == *"stopped by SIGINT, taken back" ]] && [ "$status" = 130 ] &&
      grep -q "^Nothing kept: " out.txt ||
      fail "--all-or-nothing: status $status, --runs: '$line', output: $(tail -c 200 out.txt)"
  elif [ "$status" != 130 ]; then
    fail "--all-or-nothing: status $status and no run kept, output: $(tail -c 200 out.txt)"
  fi
  expect_unchanged && taken_back=$((taken_back + 1))
done

runs=$(( ${#jobs[@]} * trials ))
echo "undo interruption test: $trials trials per job (${jobs[*]}), $runs runs stopped by kill -9" \
  "or SIGINT ($finished had finished first): $restored restored exactly by --undo, $nothing" \
  "with nothing to undo and left as they were; $taken_back of ${#jobs[@]} runs with" \
  "--all-or-nothing left as they were; $failures failures"
[ "$failures" = 0 ] && [ $((restored + nothing)) = "$runs" ] && [ "$taken_back" = ${#jobs[@]} ] || exit 1
