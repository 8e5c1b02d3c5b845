#!/bin/bash
# Stops runs with kill -9 and SIGINT at random moments: a replacement into a new tree and
# into an existing large target, a transplant into a large target and a pattern copy to
# new names. Every target must be its old content or its whole new content afterwards,
# no temporary may be left (but a complete one that kill -9 caught between its two last
# calls, which the next run must remove), and a run stopped by SIGINT must say so and end
# with 130.
#
#   interruption_test.sh TAMBLO [TRIALS]     (trials per job and signal, default 10)
set -euo pipefail
# Jobs of their own: without job control a background command starts with SIGINT ignored.
set -m
tamblo=$(realpath "$1")
trials=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'echo "interruption test: a step failed at line $LINENO"' ERR
cd "$work"
export TAMBLO_DRIVES="$work/drives"
mkdir -p drives/d

# Sources, made once.
mkdir -p drives/d/tree
for i in $(seq 1 400); do
  awk -v n="$i" 'BEGIN { for (l = 0; l < 300; l++) print "file " n " line " l " old text" }' \
    > "drives/d/tree/f$i.txt"
done
awk 'BEGIN { for (l = 0; l < 600000; l++) print "line " l " old text here" }' > drives/d/big.txt
{ echo "// begin"; awk 'BEGIN { for (l = 0; l < 300000; l++) print "block line " l }'; echo "// end"; } \
  > drives/d/block.txt
{ awk 'BEGIN { for (l = 0; l < 300000; l++) print "head " l }'; echo "// begin"; echo "// end";
  awk 'BEGIN { for (l = 0; l < 300000; l++) print "tail " l }'; } > drives/d/host.txt

{ echo "[txt_content_replace]"; echo old; echo new; echo 'd:\tree'; echo 'd:\out'
  ls drives/d/tree; } > new-tree.tmb
printf '[txt_content_replace]\nold\nnew\nd:\\\nd:\\big\nbig.txt\n' > existing.tmb
printf '[txt_content_replace_txt]\n// begin\n// end\nd:\\block.txt\n// begin\n// end\nd:\\hosts\\host.txt\n' \
  > transplant.tmb
printf '[copy_file]\nd:\\tree\nd:\\copies\n*.txt > *.bak\n' > copy.tmb

# The state before a run of each job, and the targets it writes.
prepare() {
  rm -rf drives/d/out drives/d/big drives/d/hosts drives/d/copies drives/c
  mkdir -p drives/d/big drives/d/hosts drives/d/copies
  cp drives/d/big.txt drives/d/big/big.txt
  cp drives/d/host.txt drives/d/hosts/host.txt
}
targets() {
  case $1 in
    new-tree) for f in drives/d/tree/*; do echo "drives/d/out/${f##*/}"; done ;;
    existing) echo drives/d/big/big.txt ;;
    transplant) echo drives/d/hosts/host.txt ;;
    copy) for f in drives/d/tree/*; do n=${f##*/}; echo "drives/d/copies/${n%.txt}.bak"; done ;;
  esac
}

# Each job once in full: the checksums of its targets before and after, and its time.
sums() { targets "$1" | xargs md5sum 2>/dev/null || true; }
declare -A took
for job in new-tree existing transplant copy; do
  prepare
  sums $job > "$job.old"
  start=$(date +%s%N)
  "$tamblo" "$job.tmb" < /dev/null > /dev/null
  took[$job]=$(( ($(date +%s%N) - start) / 1000000 ))
  sums $job > "$job.new"
done

# Hidden copies of runs that are gone are told of by a check and removed by a run, from
# the directories it writes into; one of a run still working stays.
prepare
gone=drives/d/hosts/.host.txt.tamblo-999999999-abcdefgh
working=drives/d/hosts/.other.txt.tamblo-$$-abcdefgh
echo left > "$gone"
echo working > "$working"
"$tamblo" --check transplant.tmb > check.txt 2>&1 || true
grep -q "warning: the hidden copy .host.txt.tamblo-999999999-abcdefgh in d:.hosts was left" check.txt ||
  { echo "FAIL: the check does not tell of a hidden copy left: $(cat check.txt)"; exit 1; }
! grep -q "tamblo-$$-" check.txt || { echo "FAIL: the check told of a working run's copy"; exit 1; }
"$tamblo" transplant.tmb < /dev/null > /dev/null
[ ! -e "$gone" ] && [ -e "$working" ] ||
  { echo "FAIL: the run did not remove only the gone run's hidden copy: $(ls -a drives/d/hosts)"; exit 1; }

runs=0 torn=0 left=0 whole_left=0 swept=0 wrong=0
for job in new-tree existing transplant copy; do
  for signal in KILL INT; do
    for trial in $(seq 1 "$trials"); do
      prepare
      runs=$((runs + 1))
      # Anywhere from the start to a little past the end of a whole run.
      delay=$(( RANDOM % (took[$job] * 11 / 10 + 1) ))
      "$tamblo" "$job.tmb" < /dev/null > out.txt 2>&1 &
      pid=$!
      sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
      kill -s "$signal" "$pid" 2>/dev/null || true
      status=0
      { wait "$pid"; } 2>/dev/null || status=$?
      # A target is missing (if it was new), or its old or its new content.
      bad=$(sums $job | awk -v old="$job.old" -v new="$job.new" '
        BEGIN { while ((getline < old) > 0) was[$2] = $1; while ((getline < new) > 0) now[$2] = $1 }
        { if ($1 != now[$2] && $1 != was[$2]) print $2 }')
      missing=$(comm -23 <(cut -c35- "$job.old" | sort) <(sums $job | cut -c35- | sort))
      for t in $bad $missing; do
        echo "FAIL $job $signal after ${delay} ms: $t is neither its old nor its new content"
        torn=$((torn + 1))
      done
      # A whole new target is linked under a hidden name and renamed over the old one: a
      # kill -9 between those two calls leaves that name, holding the complete new content.
      # Anything else left is a failure.
      while IFS= read -r temporary; do
        name=${temporary##*/}
        name=${name#.}
        target=${temporary%/*}/${name%.tamblo-*}
        whole=$(awk -v t="$target" '$2 == t { print $1 }' "$job.new")
        if [ "$signal" = KILL ] && [ -n "$whole" ] &&
           [ "$(md5sum < "$temporary" | cut -c1-32)" = "$whole" ]; then
          echo "note: $job KILL after ${delay} ms: a whole copy of $target left as $temporary"
          whole_left=$((whole_left + 1))
        else
          echo "FAIL $job $signal after ${delay} ms: temporary $temporary left"
          left=$((left + 1))
        fi
      done < <(find drives -name '.*.tamblo-*')
      # The next run removes the whole copies of runs that are gone from where it writes.
      if [ -n "$(find drives -name '.*.tamblo-*')" ]; then
        "$tamblo" "$job.tmb" < /dev/null > /dev/null 2>&1 || true
        while IFS= read -r temporary; do
          echo "FAIL $job $signal: $temporary still there after the next run"
          left=$((left + 1))
        done < <(find drives -name '.*.tamblo-*')
        swept=$((swept + 1))
      fi
      # A signal before the run had begun (before main) ends it as the system does.
      if [ "$signal" = INT ] && [ "$status" != 0 ] && [ -s out.txt ]; then
        if [ "$status" != 130 ] || ! grep -q "^Stopped by SIGINT a[tf]" out.txt; then
          echo "FAIL $job INT after ${delay} ms: status $status, output: $(tail -c 300 out.txt)"
          wrong=$((wrong + 1))
        fi
      fi
    done
  done
done
echo "interruption test: $runs runs stopped at random moments, $torn torn targets," \
  "$left temporaries left ($whole_left whole copies left by kill -9 between naming and" \
  "renaming, all removed by the next run: $swept), $wrong runs stopped by SIGINT without saying so"
[ $((torn + left + wrong)) = 0 ]
