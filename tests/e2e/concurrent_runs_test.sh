#!/bin/bash
# Runs side by side share the scratch directory c:\temp: each must still get its own
# blocks and lists. Pairs of runs that each transplant into their own targets and copy
# their own files under new names, started together, must each write what their own
# script says. A run that finds the scratch directory in use waits, says so once on
# standard error, goes on when it is free, and stops at once on SIGINT.
#
#   concurrent_runs_test.sh TAMBLO [ROUNDS]     (default 20)
set -euo pipefail
set -m  # background jobs take SIGINT
tamblo=$(realpath "$1")
rounds=${2:-20}
work=$(mktemp -d)
trap 'exec 4>&- 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
export TAMBLO_DRIVES="$work/drives"
fail() { echo "FAIL: $*"; exit 1; }

# Run X transplants its block into ten targets and copies its files to new names.
for run in a b; do
  mkdir -p "drives/d/$run/in" "drives/d/$run/hosts"
  { echo '// begin'; for l in $(seq 1 200); do echo "block of run $run line $l"; done; echo '// end'; } \
    > "drives/d/$run/block.txt"
  for i in $(seq 1 30); do echo "file $i of run $run" > "drives/d/$run/in/$run$i.txt"; done
  {
    for t in $(seq 1 10); do
      printf '[txt_content_replace_txt]\n// begin\n// end\nd:\\%s\\block.txt\n' "$run"
      printf '// begin\n// end\nd:\\%s\\hosts\\host%s.txt\n' "$run" "$t"
      printf '[copy_file]\nd:\\%s\\in\nd:\\%s\\out%s\n*.txt > *.bak\n' "$run" "$run" "$t"
    done
  } > "$run.tmb"
done

prepare() {
  for run in a b; do
    rm -rf "drives/d/$run/out"*
    for t in $(seq 1 10); do
      mkdir -p "drives/d/$run/out$t"
      printf 'head\n// begin\nold\n// end\ntail\n' > "drives/d/$run/hosts/host$t.txt"
    done
  done
}

# The targets of run X hold its own block and its own copies, all of them.
wrong=0
verify() {
  local run=$1 other=$2
  for t in $(seq 1 10); do
    host="drives/d/$run/hosts/host$t.txt"
    grep -q "block of run $run line 200" "$host" && ! grep -q "run $other" "$host" &&
      grep -q '^tail' "$host" || wrong=$((wrong + 1))
    [ "$(ls "drives/d/$run/out$t" | wc -l)" = 30 ] || wrong=$((wrong + 1))
    ! grep -rq "run $other" "drives/d/$run/out$t" || wrong=$((wrong + 1))
  done
}

for round in $(seq 1 "$rounds"); do
  prepare
  "$tamblo" a.tmb < /dev/null > a.out 2> a.err & a=$!
  "$tamblo" b.tmb < /dev/null > b.out 2> b.err & b=$!
  sa=0; sb=0
  wait $a || sa=$?
  wait $b || sb=$?
  [ "$sa" = 0 ] && [ "$sb" = 0 ] || fail "round $round: exit statuses $sa and $sb: $(tail -n 3 a.out a.err b.out b.err)"
  verify a b
  verify b a
done
[ "$wrong" = 0 ] || fail "$wrong of $((rounds * 2 * 30)) checks found a target of the other run or missing"
echo "$rounds rounds of two runs at once: every target its own run's"

# A run waits while another holds the scratch directory, and says so once.
prepare
lock="drives/c/temp/tamblo.lock"
exec 4> "$lock"
flock -x 4
# Emptied first: the run's own redirection may come after the first look at it.
: > a.err
"$tamblo" a.tmb < /dev/null > a.out 2> a.err 4>&- & a=$!
for _ in $(seq 1 100); do grep -q 'waiting' a.err && break; sleep 0.05; done
[ "$(cat a.err)" = 'tamblo: waiting for another run using c:\temp' ] || fail "no wait said: $(cat a.err)"
grep -q old drives/d/a/hosts/host1.txt || fail "a waiting run wrote its target"
exec 4>&-
status=0
wait $a || status=$?
[ "$status" = 0 ] || fail "the waiting run: exit status $status"
[ "$(grep -c waiting a.err)" = 1 ] || fail "the wait said more than once: $(cat a.err)"
verify a b
[ "$wrong" = 0 ] || fail "the run that waited wrote wrong targets"

# SIGINT ends the wait at once, before anything is written.
prepare
exec 4> "$lock"
flock -x 4
# Emptied first: the run's own redirection may come after the first look at it.
: > a.err
"$tamblo" a.tmb < /dev/null > a.out 2> a.err 4>&- & a=$!
for _ in $(seq 1 100); do grep -q 'waiting' a.err && break; sleep 0.05; done
kill -INT $a
status=0
wait $a || status=$?
exec 4>&-
[ "$status" = 130 ] || fail "SIGINT while waiting: exit status $status: $(cat a.out)"
grep -q '^Stopped by SIGINT at line 2 of a.tmb.$' a.out || fail "SIGINT while waiting: $(cat a.out)"
grep -q old drives/d/a/hosts/host1.txt || fail "a run stopped while waiting wrote its target"
echo "a run waits for the scratch directory, says so once, and stops at once on SIGINT"
