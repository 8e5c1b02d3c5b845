#!/bin/sh
# Whether tamblo's cost per file, per byte and per entry stays the same as the work grows,
# each large job beside its small one and a peer on the same files:
#   (a) 10,000 and (b) 100,000 files of ~4 KiB in one directory, rewritten into a mirror
#   (c) 10,000 and (d) 100,000 files in a deep tree (10 files a directory, 3 and 4 levels)
#   (e) 512 MiB and (f) 4 GiB of ~80-byte lines replaced into a new file
#   (g) 10,000 and (h) 100,000 script entries whose names differ from the files' in
#       letter case, so that every source is found through the directory's kept names
# Prints each tool's median wall time, throughput, peak RSS and the ratio of each peer's
# time to tamblo's, then the goals: the large jobs' rates against the small ones'.
#
#   bench/scale-bench.sh [path/to/tamblo]     (BENCH_DIR, BENCH_RUNS to tune)
# Needs about 14 GiB free under BENCH_DIR; the 4 GiB source stays for the next run:
# remove BENCH_DIR/scale/huge when done.
set -eu
. "$(dirname "$0")/lib.sh"

need perl:perl hyperfine:hyperfine /usr/bin/time:time
need_tamblo
mkdir -p "$dir/scale" && cd "$dir/scale"
export TAMBLO_DRIVES="$dir/drives"

# deep N: N files, 10 to a directory, under levels of 10 directories each.
make_deep() {
  [ -f "deep$1/done" ] && return
  echo "making $1 files in a deep tree..."
  rm -rf "deep$1" && mkdir -p "deep$1/src"
  perl -e "$page"'
    use File::Path qw(make_path);
    my ($n, $root) = @ARGV;
    for my $d (0 .. $n / 10 - 1) {
      my $path = join "/", $root, map { "d" . substr(sprintf("%0*d", length($n / 10) - 1, $d), $_, 1) }
        0 .. length($n / 10) - 2;
      make_path($path);
      for my $f (0 .. 9) { open my $o, ">", "$path/f$d-$f.txt" or die; print $o $text; close $o }
    }' "$1" "deep$1/src"
  touch "deep$1/done"
}

make_flat 10000
make_flat 100000
make_deep 10000
make_deep 100000
for tree in deep10000 deep100000; do
  [ -f "$tree/script.tmb" ] || tree_script "$tree"
done
for tree in flat10000 flat100000; do
  [ -f "$tree/scriptupper.tmb" ] || tree_script "$tree" upper
done

if [ ! -f mid/done ]; then
  echo "making 512 MiB of text..."
  rm -rf mid && mkdir -p mid/src
  make_lines mid/src/big.txt 512
  touch mid/done
fi
if [ ! -f huge/done ]; then
  echo "making 4 GiB of text..."
  rm -rf huge && mkdir -p huge/src
  for i in 1 2 3 4 5 6 7 8; do cat mid/src/big.txt; done > huge/src/big.txt
  touch huge/done
fi
for size in mid huge; do
  printf '[txt_content_replace]\nfoo\nbar\n%s\\src\n%s\\out\nbig.txt\n' "$size" "$size" > "$size/script.tmb"
done

clean="rm -rf flat10000/out flat100000/out deep10000/out deep100000/out mid/out huge/out flat10000/copy flat100000/copy deep10000/copy deep100000/copy"
tree_job() {
  bench "$1" tamblo "$3" files/s "$tamblo $2/script$4.tmb < /dev/null > /dev/null" "$clean"
  bench "$1" cp-r "$3" files/s "cp -r $2/src $2/copy" "$clean"
}
tree_job a flat10000 10000 ""
tree_job b flat100000 100000 ""
tree_job c deep10000 10000 ""
tree_job d deep100000 100000 ""
for job in "e mid 512" "f huge 4096"; do
  set -- $job
  bench "$1" tamblo "$3" MiB/s "mkdir -p $2/out && $tamblo $2/script.tmb < /dev/null > /dev/null" "$clean"
  bench "$1" cp "$3" MiB/s "mkdir -p $2/out && cp $2/src/big.txt $2/out/big.txt" "$clean"
done
tree_job g flat10000 10000 upper
tree_job h flat100000 100000 upper

goal b rate:a 0.8 "(b) 100,000 files in one directory at least 0.8x the rate of 10,000 (a)"
goal d rate:c 0.8 "(d) 100,000 files in a deep tree at least 0.8x the rate of 10,000 (c)"
goal f rate:e 0.9 "(f) 4 GiB at least 0.9x the rate of 512 MiB (e)"
goal h rate:g 0.8 "(h) 100,000 entries at least 0.8x the rate of 10,000 (g)"
scaling b a cp-r "(b) against (a), rates"
scaling d c cp-r "(d) against (c), rates"
scaling f e cp "(f) against (e), rates"
scaling h g cp-r "(h) against (g), rates"
goal - rss 16 "peak RSS of tamblo under 16 MiB"
summary
