#!/bin/bash
# A run with many workers writes what a run with one writes: the same console bytes on
# standard output and standard error, the same exit status and the same files, for
# scripts with every section, in-place rewrites, a file named twice, names that differ
# only in case, a chain where one section's target is the next one's source, and a run
# that fails in the middle of a long section (no file or directory of a later entry).
#
#   jobs_test.sh TAMBLO
set -euo pipefail
tamblo=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

# The pristine tree: 300 sources in three directories, hosts for transplants.
mkdir -p pristine/d/src/a pristine/d/src/b pristine/d/src/c pristine/d/place pristine/d/hosts \
  pristine/d/copies
for i in $(seq 1 100); do
  for d in a b c; do
    printf 'line one of %s%s with foo\nFOO and Foo, foo again\nlast foo\n' "$d" "$i" \
      > "pristine/d/src/$d/f$i.txt"
  done
  printf 'in place %s: foo\n' "$i" > "pristine/d/place/p$i.txt"
done
printf 'upper FOO\n' > pristine/d/src/a/Mixed.TXT
printf 'lower foo\n' > pristine/d/src/a/mixed.txt
printf 'head\n// begin\nold\n// end\ntail\n' > pristine/d/hosts/host.txt
printf '// begin\nnew block\n// end\n' > pristine/d/src/block.txt

entries() {  # the entry lines of directory $1 of the sources
  (cd "pristine/d/src/$1" && ls | sort | sed "s|^|$1\\\\|")
}

{
  printf '[txt_content_replace]\nfoo\nbar\nd:\\src\nd:\\out\n'
  entries a; entries b
  echo 'a\f7.txt'                    # the same file named twice
  echo 'A\F8.TXT'                    # another spelling of a file named before
  printf '[txt_content_replace_no_case]\nfoo\nqux\nd:\\src\nd:\\out\\nocase\n'
  entries c
  # A chain: this section reads what the first one wrote.
  printf '[txt_content_replace]\nbar\nbaz\nd:\\out\nd:\\out\\chain\n'
  entries a
  # In place: source and target are one directory.
  printf '[txt_content_replace]\nfoo\nzap\nd:\\place\nd:\\place\n'
  (cd pristine/d/place && ls | sort)
  printf '[txt_content_replace_txt]\n// begin\n// end\nd:\\src\\block.txt\n'
  printf '// begin\n// end\nd:\\hosts\\host.txt\n'
  printf '[copy_file]\nd:\\out\\a\nd:\\copies\n*.txt > *.bak\n'
  printf '[system_command]\necho command line\n'
  printf '[txt_content_replace]\nbaz\nend\nd:\\out\\chain\nd:\\out\\last\n'
  entries a
} > every.tmb

# A long section that fails in its middle: entry 150 has no source; the entries after it
# write into directories of their own, which must not appear.
{
  printf '[txt_content_replace]\nfoo\nbar\nd:\\src\nd:\\failing\n'
  entries a; echo 'a\missing.txt'; entries b; entries c
} > failing.tmb

# A pattern copy that fails at its 50th file, a read-only copy in the way: no copy after
# it is made.
mkdir -p pristine/d/copies2
printf 'kept\n' > pristine/d/copies2/f50.bak
chmod 444 pristine/d/copies2/f50.bak
printf '[copy_file]\nd:\\src\\b\nd:\\copies2\n*.txt > *.bak\n' > copyfail.tmb

# Pattern copies under new names whose 18th source is a FIFO, or a link to nothing: the
# workers, which open the sources of new copies, leave it to be found as in turn.
for odd in fifo link; do
  mkdir -p "pristine/d/$odd" "pristine/d/copies-$odd"
  for i in $(seq 1 30); do printf '%s %s\n' "$odd" "$i" > "pristine/d/$odd/f$i.txt"; done
  rm "pristine/d/$odd/f25.txt"
  printf '[copy_file]\nd:\\%s\nd:\\copies-%s\n*.txt > *.bak\n' "$odd" "$odd" > "copy$odd.tmb"
done
mkfifo pristine/d/fifo/f25.txt
ln -s nowhere pristine/d/link/f25.txt

# A target replaced by an entry carried out on the run's thread (its source is large),
# read by the next entry through a symbolic link: that entry must read what the first
# wrote, as it does in turn.
mkdir -p pristine/d/alias/src pristine/d/alias/dst
awk 'BEGIN { for (i = 0; i < 100000; i++) print "large line " i " with foo" }' \
  > pristine/d/alias/src/large.txt
printf 'small foo\n' > pristine/d/alias/dst/large.txt
ln -s ../dst/large.txt pristine/d/alias/src/link.txt
printf '[txt_content_replace]\nfoo\nfoo foo\nd:\\alias\\src\nd:\\alias\\dst\nlarge.txt\nlink.txt\n' \
  > alias.tmb

# Runs `script` with the given environment in a fresh tree of its own.
run() {
  local name=$1 script=$2
  shift 2
  rm -rf "$name" && mkdir "$name" && cp -a pristine "$name/drives"
  local status=0
  (cd "$name" && env TAMBLO_DRIVES="$PWD/drives" XDG_STATE_HOME="$PWD/state" "$@" \
     "$tamblo" "../$script" < /dev/null > out.txt 2> err.txt) || status=$?
  echo "$status" > "$name/status"
  (cd "$name/drives" && find . -printf '%y %m %p\n' | sort && find . -type f | sort | xargs md5sum) \
    > "$name/tree.txt"
}

same() {
  local one=$1 many=$2
  for f in status out.txt err.txt tree.txt; do
    cmp -s "$one/$f" "$many/$f" || fail "$many differs from $one in $f: $(diff "$one/$f" "$many/$f" | head -8)"
  done
}

for jobs in 2 8 32; do
  run one every.tmb TAMBLO_JOBS=1
  [ "$(cat one/status)" = 0 ] || fail "every.tmb failed with one worker: $(tail -3 one/out.txt)"
  run many every.tmb TAMBLO_JOBS=$jobs
  same one many

  run one-failing failing.tmb TAMBLO_JOBS=1
  [ "$(cat one-failing/status)" = 1 ] || fail "failing.tmb did not fail"
  run many-failing failing.tmb TAMBLO_JOBS=$jobs
  same one-failing many-failing
  [ ! -e many-failing/drives/d/failing/b ] || fail "a directory of a later entry was made"

  run one-copy copyfail.tmb TAMBLO_JOBS=1
  [ "$(cat one-copy/status)" = 1 ] || fail "copyfail.tmb did not fail"
  run many-copy copyfail.tmb TAMBLO_JOBS=$jobs
  same one-copy many-copy
  [ ! -e many-copy/drives/d/copies2/f51.bak ] || fail "a copy after the failing one was made"

  run one-alias alias.tmb TAMBLO_JOBS=1
  [ "$(cat one-alias/status)" = 0 ] || fail "alias.tmb failed: $(cat one-alias/err.txt)"
  run many-alias alias.tmb TAMBLO_JOBS=$jobs
  same one-alias many-alias

  for odd in fifo link; do
    run one-$odd copy$odd.tmb TAMBLO_JOBS=1
    [ "$(cat one-$odd/status)" = 1 ] || fail "copy$odd.tmb did not fail"
    run many-$odd copy$odd.tmb TAMBLO_JOBS=$jobs
    same one-$odd many-$odd
  done
done
# Each file's data on disk before it takes its place, written by the workers.
run one every.tmb TAMBLO_JOBS=1 TAMBLO_FSYNC=1
run many every.tmb TAMBLO_JOBS=8 TAMBLO_FSYNC=1
same one many
# The option, and the environment's count, are the same path.
run option every.tmb TAMBLO_JOBS=1
mv option/out.txt option/out.env
(cd option && env TAMBLO_DRIVES="$PWD/drives" XDG_STATE_HOME="$PWD/state2" \
   "$tamblo" -j 8 ../every.tmb < /dev/null > out.txt 2> /dev/null) || fail "-j 8 failed"
cmp -s option/out.env option/out.txt || fail "-j 8 prints otherwise than TAMBLO_JOBS=1"
echo "jobs test: every.tmb, failing.tmb, copyfail.tmb, copyfifo.tmb, copylink.tmb and alias.tmb alike with 1, 2, 8 and 32 workers"
