#!/bin/sh
# A run taken back by --undo, or by itself with --all-or-nothing, leaves its tree as it
# found it: every entry's type and mode, every file's size and bytes, and the
# modification time of every file that was there. Also: a file changed after the run is
# left (and overwritten with --force), an undo is not done twice, a journal that cannot
# be kept stops the run before it changes anything, and the journal on another file
# system (copies rather than links) or beside another run works the same.
set -eu
tamblo=$(realpath "$1")
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
export XDG_STATE_HOME="$work/state" TAMBLO_DRIVES="$work/drives"
unset COMSPEC TAMBLO_ALL_OR_NOTHING TAMBLO_JOURNAL TAMBLO_KEEP_RUNS 2>/dev/null || true

fail() {
  echo "FAIL: $*"
  for f in out.txt err.txt ${dir:+"$dir/out.txt" "$dir/err.txt"}; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

# Every entry under $1: type, mode, size, modification time and checksum of files; type
# and mode of the rest (a directory's time changes with its entries).
snapshot() {
  (cd "$1" && find . -mindepth 1 ! -name '.' -printf '%y %m %p\n' | sort &&
    find . -type f -printf '%s %T@ %p\n' | sort &&
    find . -type f -exec md5sum {} + | sort -k 2)
}

# Runs tamblo in directory $1 with the other arguments, and the environment settings in
# $with; the exit status in $status, output in out.txt and err.txt there.
with=
run_in() {
  dir=$1
  shift
  status=0
  (cd "$dir" && exec env $with "$tamblo" "$@" < /dev/null > out.txt 2> err.txt) || status=$?
}

expect_status() {
  [ "$status" = "$1" ] || fail "$2: exit status $status, expected $1"
}

# A tree for every section: replacements into new and existing targets and a directory
# the run makes, a transplant, a pattern copy over existing and new names, a target that
# a link leads to, names with quotes, a percent sign and blanks, and a command line.
make_tree() {
  rm -rf "$1" && mkdir -p "$1/src" "$1/out" "$1/real" && cd "$1"
  printf 'hello world\r\nsecond\r\n' > src/a.txt
  printf 'hello there\r\n' > "src/it's \"q\" %41.txt"
  printf 'old a\r\n' > out/a.txt
  printf 'linked old\r\n' > real/l.txt
  printf 'hello link\r\n' > src/l.txt
  ln -s ../real/l.txt out/l.txt
  printf 'head\r\n<!-- b -->\r\nold block\r\n<!-- e -->\r\ntail\r\n' > out/page.html
  printf '<!-- b -->\r\nnew block\r\n<!-- e -->\r\n' > src/block.html
  printf 'one\r\n' > src/one.txt
  printf 'stale\r\n' > src/one.bak
  chmod 640 out/a.txt
  touch -d '2020-01-01 00:00:00.123456789' out/a.txt real/l.txt out/page.html src/one.bak
  cat > s.tmb << 'EOF'
[txt_content_replace]
hello
bye
src
out\made\deeper
a.txt
it's "q" %41.txt
[txt_content_replace]
hello
bye
src
out
a.txt
l.txt
[txt_content_replace_txt]
<!-- b -->
<!-- e -->
src\block.html
<!-- b -->
<!-- e -->
out\page.html
[copy_file]
src
src
*.txt > *.bak
[system_command]
echo ran > cmd.txt
EOF
  cd "$work"
}

# 1. Every section, then --undo: the tree as before, the command line named as not undone.
make_tree t1
before=$(snapshot t1)
run_in t1 s.tmb; expect_status 0 "run"
[ "$(cat t1/out/made/deeper/a.txt)" = "$(printf 'bye world\r\nsecond\r')" ] || fail "run did not write"
run_in t1 --undo --diff; expect_status 0 "undo --diff"
grep -q '^-bye world$' t1/out.txt || fail "undo --diff shows no change"
grep -q '^1 file would be restored\|would be restored' t1/out.txt || fail "undo --diff: no summary"
grep -q '^not undone: line 27 ran echo ran > cmd.txt$' t1/out.txt || fail "undo --diff: command line not named"
[ -f t1/out/made/deeper/a.txt ] || fail "undo --diff changed the tree"
run_in t1 --undo; expect_status 0 "undo"
grep -q '^not undone: line 27 ran echo ran > cmd.txt$' t1/out.txt || fail "command line not named"
grep -q '^Undone: ' t1/out.txt || fail "no closing line"
rm t1/cmd.txt t1/out.txt t1/err.txt
[ "$(snapshot t1)" = "$before" ] || fail "tree after --undo differs: $(snapshot t1 | diff - /dev/fd/3 3<<EOF
$before
EOF
)"
[ -L t1/out/l.txt ] || fail "the link was replaced"
echo "run of every section undone: tree as before"

# 2. Undoing it again is refused; --runs lists it as undone.
run_in t1 --undo; expect_status 1 "second undo"
grep -q 'is undone already' t1/err.txt || fail "second undo not refused clearly"
run_in . --runs; expect_status 0 "--runs"
grep -q "t1/s.tmb .* complete, undone\$" out.txt || fail "--runs does not show the undone run"

# 3. A file changed after the run is left and named; --force then takes it back too.
make_tree t3
before=$(snapshot t3)
run_in t3 s.tmb; expect_status 0 "run 3"
printf 'edited\r\n' >> t3/out/a.txt
run_in t3 --undo s.tmb; expect_status 1 "undo of a changed file"
grep -q '^out\\a.txt changed since the run: left as it is$' t3/out.txt || fail "changed file not named"
grep -q 'edited' t3/out/a.txt || fail "changed file overwritten"
[ ! -e t3/out/made ] || fail "the rest not undone"
run_in t3 --undo --force s.tmb; expect_status 0 "undo --force"
rm t3/cmd.txt t3/out.txt t3/err.txt
[ "$(snapshot t3)" = "$before" ] || fail "tree after --undo --force differs"
echo "changed file left, then taken back with --force"

# 4. --all-or-nothing: a failing last entry (a read-only target) takes the run back.
make_tree t4
printf 'ro\r\n' > t4/out/ro.txt && chmod 444 t4/out/ro.txt
printf '[txt_content_replace]\nhello\nbye\nsrc\nout\na.txt\n' > t4/tail.tmb
sed -i '/^\[system_command\]/,$d' t4/s.tmb
printf '[txt_content_replace]\nhello\nbye\nsrc\nout\\made\na.txt\n[copy_file]\nsrc\nout\none.txt > ro.txt\n' >> t4/s.tmb
before=$(snapshot t4)
run_in t4 --all-or-nothing s.tmb; expect_status 1 "all-or-nothing run"
grep -q '^Nothing kept: [0-9]* files restored, [0-9]* removed\.$' t4/out.txt || fail "no Nothing kept line"
rm t4/out.txt t4/err.txt
[ "$(snapshot t4)" = "$before" ] || fail "tree after an all-or-nothing failure differs"
with=TAMBLO_ALL_OR_NOTHING=1; run_in t4 s.tmb; with=; expect_status 1 "all-or-nothing by environment"
grep -q '^Nothing kept: ' t4/out.txt || fail "TAMBLO_ALL_OR_NOTHING not taken"
rm t4/out.txt t4/err.txt
[ "$(snapshot t4)" = "$before" ] || fail "tree after TAMBLO_ALL_OR_NOTHING differs"
run_in . --runs
grep -q "t4/s.tmb .* failed at line [0-9]*, taken back\$" out.txt || fail "--runs: not taken back"
echo "all-or-nothing run taken back by itself"

# 5. With no run kept, --undo says so; a journal that cannot be made stops the run first.
with="XDG_STATE_HOME=$work/empty"; run_in . --undo; with=; expect_status 1 "undo with no runs"
grep -q '^tamblo: no run to undo in ' err.txt || fail "no runs: not said"
make_tree t5
before=$(snapshot t5)
: > "$work/not-a-directory"
with="XDG_STATE_HOME=$work/not-a-directory"; run_in t5 s.tmb; expect_status 1 "journal in the way"
grep -q '^tamblo: cannot keep the journal in .*not-a-directory' t5/err.txt || fail "journal failure unclear"
rm t5/out.txt t5/err.txt
[ "$(snapshot t5)" = "$before" ] || fail "a run without its journal changed the tree"
with="TAMBLO_JOURNAL=off XDG_STATE_HOME=$work/not-a-directory"; run_in t5 s.tmb; with=
expect_status 0 "run without a journal"
run_in t5 --no-journal --all-or-nothing s.tmb; expect_status 2 "all-or-nothing without journal"
echo "no runs kept, and a journal in the way, said; nothing changed"

# 6. The journal on another file system: old files kept as copies, restored as they were.
if [ -d /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$work")" ] && [ -w /dev/shm ]; then
  shm=$(mktemp -d /dev/shm/tamblo-undo.XXXXXX)
  make_tree t6
  before=$(snapshot t6)
  with="XDG_STATE_HOME=$shm"; run_in t6 s.tmb; expect_status 0 "run 6"
  grep -q '	copy	' "$shm"/tamblo/runs/*/index || { rm -rf "$shm"; fail "no copies kept"; }
  run_in t6 --undo; with=; expect_status 0 "undo 6"
  rm -rf "$shm" t6/cmd.txt t6/out.txt t6/err.txt
  [ "$(snapshot t6)" = "$before" ] || fail "tree after an undo from copies differs"
  echo "journal on another file system: undone from copies"
else
  echo "journal on another file system: skipped (no separate /dev/shm)"
fi

# 7. Two runs side by side, each with its tree: each undone by its script.
make_tree t7a && make_tree t7b
before_a=$(snapshot t7a) before_b=$(snapshot t7b)
(cd t7a && "$tamblo" s.tmb < /dev/null > out.txt 2> err.txt) &
(cd t7b && "$tamblo" s.tmb < /dev/null > out.txt 2>&1) &
wait
# The first by its name, as --runs lists it, though the other may have ended later.
run_in . --runs
id=$(grep "t7a/s.tmb" out.txt | head -n 1 | cut -d ' ' -f 4)
[ -n "$id" ] || fail "--runs names no run of t7a"
run_in . --undo "$id"; expect_status 0 "undo a by its name"
run_in t7b --undo s.tmb; expect_status 0 "undo b"
rm t7a/cmd.txt t7a/out.txt t7a/err.txt t7b/cmd.txt t7b/out.txt t7b/err.txt
[ "$(snapshot t7a)" = "$before_a" ] && [ "$(snapshot t7b)" = "$before_b" ] ||
  fail "runs side by side not undone each"
echo "two runs side by side: each undone"

# 8. Keeping it small: only the last TAMBLO_KEEP_RUNS runs stay.
with=TAMBLO_KEEP_RUNS=3
for i in 1 2 3 4; do run_in t7a s.tmb; done
[ "$(ls "$XDG_STATE_HOME/tamblo/runs" | wc -l)" = 3 ] || fail "TAMBLO_KEEP_RUNS=3 kept $(ls "$XDG_STATE_HOME/tamblo/runs" | wc -l)"
with=
# The oldest of them, by its name: what the later runs wrote again is left and named.
run_in . --runs
id=$(grep "t7a/s.tmb" out.txt | tail -n 1 | cut -d ' ' -f 4)
run_in . --undo "$id"; expect_status 1 "undo of an older run"
grep -q '^t7a.out.a.txt changed since the run: left as it is$' out.txt || fail "older run: no file left"
with=TAMBLO_KEEP_RUNS=x; run_in t7a s.tmb; with=; expect_status 2 "a wrong TAMBLO_KEEP_RUNS"
echo "old runs dropped"

# 9. A full disk under the journal: the run fails before it changes anything.
if unshare -m true 2>/dev/null; then
  make_tree t9
  before=$(snapshot t9)
  unshare -m sh -eu -c '
    mkdir -p "$2/full"
    mount -t tmpfs -o size=16k tmpfs "$2/full"
    dd if=/dev/zero of="$2/full/filler" bs=4k count=16 2>/dev/null || true
    cd "$2/t9"
    status=0
    XDG_STATE_HOME="$2/full" "$1" s.tmb < /dev/null > out.txt 2> err.txt || status=$?
    [ "$status" = 1 ] || { echo "FAIL: full journal: exit status $status"; cat out.txt err.txt; exit 1; }
    grep -q "^tamblo: cannot keep the journal in .*: No space left on device" err.txt ||
      { echo "FAIL: full journal: unclear"; cat err.txt; exit 1; }
  ' sh "$tamblo" "$work"
  rm t9/out.txt t9/err.txt
  [ "$(snapshot t9)" = "$before" ] || fail "a run with a full journal changed the tree"
  echo "full disk under the journal: nothing changed"

  # A journal that fills halfway through the run (old files copied onto a small file
  # system) fails the entry it cannot keep; --undo takes back every one before it.
  rm -rf t9b && mkdir -p t9b/src t9b/out
  i=0
  while [ $i -lt 40 ]; do
    head -c 3000 /dev/urandom | od -An -x > t9b/src/f$i.txt
    cp t9b/src/f$i.txt t9b/out/f$i.txt
    i=$((i + 1))
  done
  { printf '[txt_content_replace]\n0\n1\nsrc\nout\n'; ls t9b/src; } > t9b/s.tmb
  before=$(snapshot t9b)
  unshare -m sh -eu -c '
    mkdir -p "$2/full"
    mount -t tmpfs -o size=48k tmpfs "$2/full"
    cd "$2/t9b"
    status=0
    XDG_STATE_HOME="$2/full" "$1" s.tmb < /dev/null > out.txt 2> err.txt || status=$?
    [ "$status" = 1 ] || { echo "FAIL: journal filled: exit status $status"; cat out.txt; exit 1; }
    grep -q "^tamblo: keep the old .* failed: No space left on device" err.txt ||
      { echo "FAIL: journal filled: unclear"; cat err.txt; exit 1; }
    XDG_STATE_HOME="$2/full" "$1" --undo > out.txt 2> err.txt ||
      { echo "FAIL: undo of a run whose journal filled"; cat out.txt err.txt; exit 1; }
  ' sh "$tamblo" "$work"
  rm t9b/out.txt t9b/err.txt
  [ "$(snapshot t9b)" = "$before" ] || fail "a run whose journal filled was not undone"
  echo "journal filled halfway: the entry failed, the rest undone"
else
  echo "full disk under the journal: skipped (no private mount namespace)"
fi

# 10. A run still going is not undone, and --runs says it goes.
make_tree t10
printf '[txt_content_replace]\nhello\nbye\nsrc\nout\na.txt\n[system_command]\nsleep 3\n' > t10/slow.tmb
(cd t10 && exec "$tamblo" slow.tmb < /dev/null > out.txt 2> err.txt) &
going=$!
i=0
until grep -q '^command.*sleep 3' "$XDG_STATE_HOME"/tamblo/runs/*/index 2>/dev/null || [ $i -ge 100 ]; do
  sleep 0.05
  i=$((i + 1))
done
run_in . --runs
grep -q "t10/slow.tmb .* still going\$" out.txt || fail "--runs: the run is not said to go"
run_in . --undo "$work/t10/slow.tmb"; expect_status 1 "undo of a run still going"
grep -q 'is still going' err.txt || fail "undo of a run still going: not refused"
wait $going
run_in . --undo "$work/t10/slow.tmb"; expect_status 0 "undo once it ended"
echo "a run still going is not undone"

# 11. A file a run rewrote three times: the dry undo shows it once, from what it is to
# what it was, and calls nothing changed; the undo then puts the first back.
rm -rf t11 && mkdir -p t11/out
printf 'one two three\r\n' > t11/out/x.txt
touch -d '2020-01-01' t11/out/x.txt
before=$(snapshot t11)
for pair in 'one 1' 'two 2' 'three 3'; do
  set -- $pair
  printf '[txt_content_replace]\n%s\n%s\nout\nout\nx.txt\n' "$1" "$2"
done > t11/thrice.tmb
before=$(snapshot t11)
run_in t11 thrice.tmb; expect_status 0 "run 11"
[ "$(cat t11/out/x.txt)" = "$(printf '1 2 3\r')" ] || fail "the run did not rewrite x.txt thrice"
run_in t11 --undo --diff; expect_status 0 "undo --diff of a file rewritten thrice"
[ "$(grep -c '^--- a/' t11/out.txt)" = 1 ] || fail "the dry undo shows x.txt more than once"
grep -q '^-1 2 3$' t11/out.txt && grep -q '^+one two three$' t11/out.txt ||
  fail "the dry undo does not show x.txt from what it is to what it was"
grep -q '^1 file would be restored, 0 removed, 0 left as they are\.$' t11/out.txt ||
  fail "the dry undo calls a file changed"
run_in t11 --undo; expect_status 0 "undo 11"
rm t11/out.txt t11/err.txt
[ "$(snapshot t11)" = "$before" ] || fail "a file rewritten thrice was not restored"
echo "a file rewritten thrice: shown once, restored"
