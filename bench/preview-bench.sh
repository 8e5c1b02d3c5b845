#!/bin/sh
# The check and the dry run against the real run they stand for, on the replacement
# benchmark's data (made when missing):
#   (d) the 512 MiB file rewritten: `tamblo --diff` beside `tamblo`
#   (e) the 10,000-file mirror tree: `tamblo --diff` beside `tamblo`
#   (f) `tamblo --check` on the tree's script of 10,000 entries
#   (g) `tamblo --check` on a script of 10,000 [txt_content_replace_txt] entries, one
#       into each of 10,000 pages of ~4 KiB whose marked block is in their middle
#   (h) `tamblo --check` on 5,000 replacements of those pages into new files, then
#       5,000 transplants into the files they create
#   (i) the 512 MiB file rewritten over the target a real run left, one line of it
#       changed halfway: `tamblo --diff` (one hunk) beside `tamblo`
# In (d), (e) and (i) the row "tamblo" is the dry run and "run" the real one; the ratio
# run/tamblo at 0.5 or above means the dry run takes at most twice as long.
#
#   bench/preview-bench.sh [path/to/tamblo]     (BENCH_DIR, BENCH_MIB, BENCH_RUNS to tune)
set -eu
. "$(dirname "$0")/lib.sh"

need hyperfine:hyperfine /usr/bin/time:time
need_tamblo
mkdir -p "$dir" && cd "$dir"
make_big
make_tree
# Pages with a marked block, made once, and one source of the block they all take.
if [ ! -f blocks/done ]; then
  echo "making 10,000 pages with a marked block..."
  rm -rf blocks && mkdir -p blocks/src
  perl -e '
    use File::Path qw(make_path);
    my ($head, $tail, $i) = ("", "", 0);
    $head .= "line " . $i++ . " of the page with foo in it and some more words\n" while length($head) < 2000;
    $tail .= "line " . $i++ . " of the page with foo in it and some more words\n" while length($tail) < 2000;
    my $page = $head . "<!-- old begin -->\n" . ("old block line\n" x 5) . "<!-- old end -->\n" . $tail;
    for my $d (0 .. 9) {
      make_path("blocks/src/d$d");
      for my $f (0 .. 999) { open my $o, ">", "blocks/src/d$d/p$f.txt" or die; print $o $page; close $o }
    }
    open my $s, ">", "blocks/block.txt" or die;
    print $s "before\n<!-- block begin -->\n", ("new block line\n" x 5), "<!-- block end -->\nafter\n";'
  touch blocks/done
fi
# transplants ROOT FIRST LAST: one entry into each page ROOT\dD\pF.txt numbered FIRST to LAST.
transplants() {
  perl -e '
    my ($root, $first, $last) = @ARGV;
    print "[txt_content_replace_txt]\n";
    for my $n ($first .. $last) {
      printf "<!-- block begin -->\n<!-- block end -->\nblocks\\block.txt\n" .
             "<!-- old begin -->\n<!-- old end -->\n%s\\d%d\\p%d.txt\n", $root, $n / 1000, $n % 1000;
    }' "$@"
}
transplants 'blocks\src' 0 9999 > blocks/transplants.tmb
{ printf '[txt_content_replace]\nfoo\nbar\nblocks\\src\nblocks\\out\n'
  perl -e 'printf "d%d\\p%d.txt\n", $_ / 1000, $_ % 1000 for 0 .. 4999'
  transplants 'blocks\out' 0 4999; } > blocks/mixed.tmb
export TAMBLO_DRIVES="$dir/drives"
# The target of (i): a real run's output with one line changed halfway, made once.
if [ "$(cat big/target.size 2>/dev/null)" != "$mib" ]; then
  echo "making the target of (i)..."
  rm -rf big/out && mkdir -p big/out
  "$tamblo" big/exact.tmb < /dev/null > /dev/null
  half=$(($(wc -l < big/out/big.txt) / 2))
  perl -pe "s/bar/baz/ if \$. == $half" big/out/big.txt > big/target.txt
  echo "$mib" > big/target.size
fi
# The staging area on the same file system as the real run's targets.
mkdir -p "$dir/staging"
export TMPDIR="$dir/staging"

clean="rm -rf big/out tree/out blocks/out; mkdir -p big/out"
bench d tamblo "$mib" MiB/s "$tamblo --diff big/exact.tmb > /dev/null" "$clean"
bench d run "$mib" MiB/s "$tamblo big/exact.tmb < /dev/null > /dev/null" "$clean"
bench e tamblo 10000 files/s "$tamblo --diff tree/script.tmb > /dev/null" "$clean"
bench e run 10000 files/s "$tamblo tree/script.tmb < /dev/null > /dev/null" "$clean"
target="rm -rf big/out tree/out blocks/out; mkdir -p big/out; cp big/target.txt big/out/big.txt"
bench i tamblo "$mib" MiB/s "$tamblo --diff big/exact.tmb > /dev/null" "$target"
bench i run "$mib" MiB/s "$tamblo big/exact.tmb < /dev/null > /dev/null" "$target"
bench f tamblo 10000 entries/s "$tamblo --check tree/script.tmb > /dev/null" "$clean"
bench g tamblo 10000 entries/s "$tamblo --check blocks/transplants.tmb > /dev/null" "$clean"
bench h tamblo 10000 entries/s "$tamblo --check blocks/mixed.tmb > /dev/null" "$clean"

goal d run 0.5 "(d) --diff of the 512 MiB file within 2x of the real run"
goal e run 0.5 "(e) --diff of the 10,000-file tree within 2x of the real run"
goal f time 1 "(f) --check of 10,000 entries under 1 s"
goal g time 1 "(g) --check of 10,000 transplants under 1 s"
goal h time 1 "(h) --check of 5,000 replacements and 5,000 transplants into their files under 1 s"
goal i run 0.5 "(i) --diff of one line changed in the 512 MiB file within 2x of the real run"
goal - rss 64 "peak RSS of tamblo --diff and --check under 64 MiB"
summary
