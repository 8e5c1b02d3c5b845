#!/bin/sh
# A check and a dry run change nothing outside their staging area: not the tree they read
# (its directories, files, modes and times), not drive c, not a path outside the drives,
# not a path that climbs out with `..`, and the staging area is gone afterwards, also after
# Ctrl-C. A read-only target or a hostile path fails or stays inside as a real run would.
set -eu
tamblo=$(realpath "$1")
work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p tree/site tree/out/'q"uote' tree/outside tree/drives/d/site tmp victim
printf 'Acme 2025\n<!-- nav -->\nvictim\n<!-- /nav -->\n' > victim/a.html
printf 'victim\n' > victim/a.txt
export TAMBLO_DRIVES="$work/tree/drives" TMPDIR="$work/tmp"
printf 'Acme 2025\n<!-- nav -->\nold\n<!-- /nav -->\n' > tree/site/a.html
printf '<!-- nav -->\nnew\n<!-- /nav -->\n' > tree/site/nav.html
printf 'note\n' > tree/site/a.txt
printf 'kept\r\n' > tree/outside/x.txt
printf 'read-only\r\n' > tree/out/locked.html
printf 'x\n' > tree/site/locked.html
chmod a-w tree/out/locked.html
printf 'drive d\n' > tree/drives/d/site/a.html
cd tree
cat > script.tmb <<SCRIPT
[txt_content_replace]
2025
2026
site
out
a.html
[txt_content_replace]
drive
drive D:
d:\\site
d:\\..\\..\\..\\escaped
a.html
[txt_content_replace]
note
note
site
$work/tree/outside
a.txt
[txt_content_replace_txt]
<!-- nav -->
<!-- /nav -->
site\\nav.html
<!-- nav -->
<!-- /nav -->
out\\a.html
[copy_file]
site
out\\q"uote
*.txt > *.bak
[system_command]
touch ran
[txt_content_replace]
2025
2026
site
../../../../../../../../../../../../../../../..$work/victim
a.html
[txt_content_replace_no_case]
NOTE
x
site
/../../../../../../../../../../../../../../..$work/victim
a.txt
[txt_content_replace_txt]
<!-- nav -->
<!-- /nav -->
site\\nav.html
<!-- nav -->
<!-- /nav -->
..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..$work/victim/a.html
[copy_file]
site
/..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..$work/victim
*.txt > *.html
[txt_content_replace]
x
y
site
out
locked.html
SCRIPT
cd ..

# Every entry with its type, mode, size and time (a named pipe's time moves as it is
# written), and the bytes of every file.
snapshot() {
  (find tree victim ! -type p -printf '%p %y %m %s %T@\n' -o -printf '%p %y %m\n' | sort &&
    find tree victim -type f -exec cksum {} + | sort)
}
before=$(snapshot)

# A dry run: everything but the read-only target, which fails the run as it would.
status=0
(cd tree && "$tamblo" --diff script.tmb) > diff.txt 2> err.txt || status=$?
[ "$status" = 1 ] || fail "--diff: exit status $status, expected 1"
grep -q 'open out\\locked.html failed.$' diff.txt || fail "--diff: no failure line"
grep -q '^+++ b/d:\\escaped\\a.html$' diff.txt || fail "--diff: .. left drive d"
grep -q '^not run: touch ran$' diff.txt || fail "--diff: command line not reported"
grep -q '^2 files would change, 4 would be created, 1 command not run.$' diff.txt ||
  fail "--diff: summary: $(tail -n 1 diff.txt)"
[ "$(snapshot)" = "$before" ] || fail "--diff changed the tree"
[ -z "$(ls -A tmp)" ] || fail "--diff left its staging area: $(ls -A tmp)"

# A check: the same problem, as an error, and the same tree.
status=0
(cd tree && "$tamblo" --check script.tmb) > check.txt 2>&1 || status=$?
[ "$status" = 1 ] || fail "--check: exit status $status, expected 1"
grep -q '^script.tmb:60: error: open out\\locked.html failed: it is read-only' check.txt ||
  fail "--check: $(cat check.txt)"
[ "$(snapshot)" = "$before" ] || fail "--check changed the tree"
[ -z "$(ls -A tmp)" ] || fail "--check left its staging area: $(ls -A tmp)"
echo "dry run and check: tree, drive c, outside paths and TMPDIR untouched"

# Ctrl-C while a dry run waits for the rest of its script, read from a FIFO, after an
# entry has been staged: stopped, nothing left anywhere.
mkfifo tree/slow.tmb
before=$(snapshot)
# A background job ignores SIGINT unless told otherwise.
(cd tree && exec env --default-signal=INT "$tamblo" --diff slow.tmb) > slow.txt 2>&1 &
pid=$!
exec 3> tree/slow.tmb
printf '[txt_content_replace]\na\nb\nsite\nout\na.txt\n' >&3
tries=0
until [ -n "$(find tmp -name a.txt)" ]; do
  tries=$((tries + 1))
  [ $tries -lt 100 ] || fail "nothing was staged"
  sleep 0.05
done
kill -INT $pid
status=0
wait $pid || status=$?
exec 3>&-
[ "$status" = 130 ] || fail "Ctrl-C: exit status $status, expected 130: $(cat slow.txt)"
grep -q '^Stopped by SIGINT after line 6 of slow.tmb.$' slow.txt || fail "Ctrl-C: $(cat slow.txt)"
[ "$(snapshot)" = "$before" ] || fail "Ctrl-C: the tree changed"
[ -z "$(ls -A tmp)" ] || fail "Ctrl-C: staging area left: $(ls -A tmp)"
echo "Ctrl-C: stopped with 130, staging area removed"

# A signal while the diff is being printed stops it at once (no summary); two signals at
# once end it in the handler, which removes the staging area too. Output that cannot be
# written fails the dry run.
mkdir -p tree/many
for i in $(seq 1 200); do seq 1 500 | sed "s/\$/ old $i/" > "tree/many/f$i.txt"; done
{ printf '[txt_content_replace]\nold\nnew\nmany\nmany-out\n'; ls tree/many; } > tree/many.tmb
mkfifo out.pipe
for signals in INT TERM "INT INT"; do
  (cd tree && exec env --default-signal=INT "$tamblo" --diff many.tmb) > out.pipe 2> err.txt &
  pid=$!
  exec 5< out.pipe
  head -c 1000 <&5 > /dev/null  # the diff has begun; the pipe fills behind it
  for s in $signals; do kill -s "$s" $pid; done
  cat <&5 > rest.txt
  exec 5<&-
  status=0
  wait $pid || status=$?
  first=${signals%% *}
  want=$([ "$first" = INT ] && echo 130 || echo 143)
  [ "$status" = "$want" ] || fail "$signals during the diff: exit status $status: $(cat err.txt)"
  ! grep -q 'would change' rest.txt || fail "$signals during the diff: the diff went on to its end"
  [ "$signals" != "INT INT" ] || grep -q "second signal" err.txt || echo "note: the second signal came after the run had stopped"
  [ -z "$(ls -A tmp)" ] || fail "$signals during the diff: staging area left: $(ls -A tmp)"
done
status=0
(cd tree && "$tamblo" --diff many.tmb) > /dev/full 2> err.txt || status=$?
[ "$status" = 1 ] && grep -q '^tamblo: write to standard output failed' err.txt ||
  fail "--diff > /dev/full: exit status $status: $(cat err.txt)"
(cd tree && s=0 && { "$tamblo" --diff many.tmb 2> "$work/err.txt" || s=$?; } &&
  echo $s > "$work/status.txt") |
  head -n 1 > /dev/null
[ "$(cat status.txt)" = 1 ] && grep -q '^tamblo: write to standard output failed' err.txt ||
  fail "--diff into a closed pipe: exit status $(cat status.txt): $(cat err.txt)"
[ -z "$(ls -A tmp)" ] || fail "output failures: staging area left: $(ls -A tmp)"
echo "signals during the diff stop it, two at once too; output that fails fails the run"

# A staging area that kill -9 left is removed by the next check; one of a working run stays.
mkdir -p tmp/tamblo-dry-run-999999999-aBc123/deep/er tmp/tamblo-dry-run-$$-aBc123
touch tmp/tamblo-dry-run-999999999-aBc123/deep/er/file
(cd tree && "$tamblo" --check script.tmb) > /dev/null 2>&1 || true
[ "$(ls -A tmp)" = "tamblo-dry-run-$$-aBc123" ] || fail "left staging areas: $(ls -A tmp)"
rmdir tmp/tamblo-dry-run-$$-aBc123
echo "a staging area left by kill -9 is removed by the next check"

# Too few file descriptors to read the staging area: a failure, not "0 files would change".
status=0
(cd tree && ulimit -n 8 && "$tamblo" --diff many.tmb) > few.txt 2>&1 || status=$?
[ "$status" = 1 ] || fail "ulimit -n 8: exit status $status: $(tail -n 2 few.txt)"
! grep -q 'would change' few.txt || fail "ulimit -n 8: a summary of what was not seen"
[ -z "$(ls -A tmp)" ] || fail "ulimit -n 8: staging area left: $(ls -A tmp)"
echo "too few file descriptors: the dry run fails and removes its staging area"

# Every mode fails when its standard output cannot be written.
printf '[system_command]\ntrue\n' > quiet.tmb
for args in quiet.tmb "--check quiet.tmb" "--help"; do
  status=0
  "$tamblo" $args < /dev/null > /dev/full 2> err.txt || status=$?
  [ "$status" = 1 ] && grep -q '^tamblo: write to standard output failed' err.txt ||
    fail "tamblo $args > /dev/full: exit status $status: $(cat err.txt)"
done
echo "a run, a check and the help fail when standard output cannot be written"
