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
grep -q '^+++ b/D:\\escaped\\a.html$' diff.txt || fail "--diff: .. left drive d"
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
