#!/bin/bash
# A source large enough to be replaced on threads: the target holds what perl makes of it,
# with line ends made CR LF or kept and letters matched in either case, also for two runs
# side by side; a run stopped halfway leaves no target and no temporary.
#
#   parallel_replace_test.sh TAMBLO
set -euo pipefail
set -m
tamblo=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'echo "parallel replace test: a step failed at line $LINENO"' ERR
cd "$work"
export TAMBLO_DRIVES="$work/drives"
mkdir -p drives/d/src

# Lines of every length up to 200 bytes, LF and CR LF, "foo" in either case.
perl -e '
  my ($n, $i) = (0, 0);
  while ($n < 6 * 1048576) {
    my $line = "line $i " . ("." x ($i * 7 % 200)) . ($i % 3 ? "foo" : "FoO") . " and foo";
    $line .= $i % 5 ? "\n" : "\r\n";
    print $line; $n += length $line; $i++;
  }' > drives/d/src/big.txt
perl -pe 's/foo/bar/g; s/\r?\n/\r\n/' drives/d/src/big.txt > expected-crlf.txt
perl -pe 's/foo/bar/gi' drives/d/src/big.txt > expected-kept.txt
printf '[txt_content_replace]\nfoo\nbar\nd:\\src\nd:\\crlf\nbig.txt\n' > crlf.tmb
printf '[txt_content_replace_no_case]\nfoo\nbar\nd:\\src\nd:\\kept\nbig.txt\n' > kept.tmb

failures=0
same() {
  if ! cmp -s "$1" "$2"; then
    echo "FAIL $3: $1 differs from $2 ($(cmp "$1" "$2" 2>&1 | head -1))"
    failures=$((failures + 1))
  fi
}

"$tamblo" crlf.tmb < /dev/null > out.txt
same drives/d/crlf/big.txt expected-crlf.txt "line ends made CR LF"
grep -qx 'd:\\src\\big.txt to d:\\crlf\\big.txt successed!' out.txt || { echo "FAIL: output $(cat out.txt)"; failures=$((failures + 1)); }
"$tamblo" --keep-line-ends kept.tmb < /dev/null > /dev/null
same drives/d/kept/big.txt expected-kept.txt "line ends kept, either case"

# Side by side, each on threads of its own.
rm -rf drives/d/crlf drives/d/kept
"$tamblo" crlf.tmb < /dev/null > /dev/null &
first=$!
"$tamblo" --keep-line-ends kept.tmb < /dev/null > /dev/null
wait "$first"
same drives/d/crlf/big.txt expected-crlf.txt "beside another run"
same drives/d/kept/big.txt expected-kept.txt "beside another run"

# Stopped at moments from the start to past the end: no target, or the whole one.
for delay in 0.005 0.02 0.05 0.1 0.2; do
  rm -rf drives/d/crlf
  "$tamblo" crlf.tmb < /dev/null > /dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -INT "$pid" 2>/dev/null || true
  status=0
  { wait "$pid"; } 2>/dev/null || status=$?
  if [ -e drives/d/crlf/big.txt ]; then
    same drives/d/crlf/big.txt expected-crlf.txt "stopped after $delay s"
  elif [ "$status" != 130 ]; then
    echo "FAIL stopped after $delay s: no target, yet status $status"
    failures=$((failures + 1))
  fi
  if [ -n "$(find drives -name '.*.tamblo-*')" ]; then
    echo "FAIL stopped after $delay s: a temporary was left"
    failures=$((failures + 1))
  fi
done

echo "parallel replace: $failures failures"
[ "$failures" = 0 ]
