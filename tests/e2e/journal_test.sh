#!/bin/sh
# The journal of real runs and --undo: a run into new files and one over them are taken
# back in turn; the files a run left are moved (or, restored over, linked) into its
# journal, their data freed with it, and what --force finds in their place is never moved
# there. A run prunes the oldest
# runs beyond TAMBLO_KEEP_RUNS, leaving one whose index another process holds locked.
set -eu
tamblo=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
# A file's lines, their ends as a run writes them (CR LF) left out.
text() { tr -d '\r' < "$1"; }

mkdir -p drives/d/src
export TAMBLO_DRIVES="$work/drives" XDG_STATE_HOME="$work/state"
runs="$work/state/tamblo/runs"
printf 'foo one\n' > drives/d/src/a.txt
printf 'foo two\n' > drives/d/src/b.txt
printf '[txt_content_replace]\nfoo\nbar\nd:\\src\nd:\\out\\deep\na.txt\nb.txt\n' > new.tmb
printf '[txt_content_replace]\nbar\nbaz\nd:\\out\\deep\nd:\\out\\deep\na.txt\n' > over.tmb

"$tamblo" new.tmb < /dev/null > /dev/null || fail "the run into new files failed"
made=$(ls "$runs")
inode=$(stat -c %i drives/d/out/deep/a.txt)
"$tamblo" over.tmb < /dev/null > /dev/null || fail "the run over them failed"
[ "$(text drives/d/out/deep/a.txt)" = "baz one" ] || fail "the run over a.txt wrote no baz"
over=$(ls "$runs" | grep -v "^$made\$")
baz=$(stat -c %i drives/d/out/deep/a.txt)

"$tamblo" --undo > undo.out || fail "--undo of the run over a.txt failed"
[ "$(text drives/d/out/deep/a.txt)" = "bar one" ] || fail "a.txt not restored: $(text drives/d/out/deep/a.txt)"
grep -q 'Undone: 1 file restored, 0 removed' undo.out || fail "restore counted wrong: $(cat undo.out)"
[ "$(stat -c %i "$runs/$over"/aside-*/undone-*)" = "$baz" ] || fail "the restored-over file is not in the journal"

"$tamblo" --undo new.tmb > undo.out || fail "--undo of the run into new files failed"
[ ! -e drives/d/out ] || fail "what the run made is still there: $(find drives/d/out)"
grep -q 'Undone: 0 files restored, 4 removed' undo.out || fail "removal counted wrong: $(cat undo.out)"
aside=$(find "$runs/$made" -name 'undone-*' | wc -l)
[ "$aside" = 2 ] || fail "the removed files are not in the run's journal: $(ls "$runs/$made")"
[ "$(stat -c %i "$runs/$made"/aside-*/undone-* | grep -c "^$inode\$")" = 1 ] ||
  fail "a.txt was copied, not moved, into the journal"

# What stands in a made file's place with --force is removed as ever, not moved.
"$tamblo" new.tmb < /dev/null > /dev/null || fail "the third run failed"
rm drives/d/out/deep/b.txt && mkdir drives/d/out/deep/b.txt
"$tamblo" --undo --force > undo.out 2>&1 && fail "--undo --force removed a directory"
[ -d drives/d/out/deep/b.txt ] || fail "the directory in b.txt's place is gone"
[ -z "$(find "$runs" -name 'undone-*' -type d)" ] || fail "a directory was moved into the journal"
rmdir drives/d/out/deep/b.txt

# Pruning: of three runs kept, the oldest goes, unless its index is held by another process.
# Their process ids are of none that runs.
old1="$runs/19990101-000000.000001-999999999" old2="$runs/19990101-000000.000002-999999999"
mkdir -p "$old1" "$old2"
printf 'tamblo journal 1\n' > "$old1/index"
printf 'leftover\n' > "$old2/1"
export TAMBLO_KEEP_RUNS=3
flock "$old1/index" sh -c "\"$tamblo\" new.tmb < /dev/null > /dev/null" || fail "the pruning run failed"
[ -d "$old1" ] || fail "a run whose index is held was pruned"
[ ! -e "$old2" ] || fail "the oldest run without an index was not pruned"
"$tamblo" new.tmb < /dev/null > /dev/null || fail "the second pruning run failed"
[ ! -e "$old1" ] || fail "the oldest run was not pruned once free"
[ "$(ls "$runs" | wc -l)" = 3 ] || fail "not three runs kept: $(ls "$runs")"
echo "journal runs, undone and pruned"
