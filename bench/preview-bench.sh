#!/bin/sh
# The check and the dry run against the real run they stand for, on the replacement
# benchmark's data (made by bench/replace-bench.sh when missing):
#   (d) the 512 MiB file rewritten: `tamblo --diff` beside `tamblo`
#   (e) the 10,000-file mirror tree: `tamblo --diff` beside `tamblo`
#   (f) `tamblo --check` on the tree's script of 10,000 entries
# In (d) and (e) the row "tamblo" is the dry run and "run" the real one; the ratio
# run/tamblo at 0.5 or above means the dry run takes at most twice as long.
#
#   bench/preview-bench.sh [path/to/tamblo]     (BENCH_DIR, BENCH_MIB, BENCH_RUNS to tune)
set -eu
. "$(dirname "$0")/lib.sh"

need hyperfine:hyperfine /usr/bin/time:time
need_tamblo
if [ "$(cat "$dir/big/size" 2>/dev/null)" != "$mib" ] || [ ! -f "$dir/tree/script.tmb" ]; then
  echo "no benchmark data in $dir: run bench/replace-bench.sh first" >&2
  exit 1
fi
cd "$dir"
export TAMBLO_DRIVES="$dir/drives"
# The staging area on the same file system as the real run's targets.
mkdir -p "$dir/staging"
export TMPDIR="$dir/staging"

clean="rm -rf big/out tree/out; mkdir -p big/out"
bench d tamblo "$mib" MiB/s "$tamblo --diff big/exact.tmb > /dev/null" "$clean"
bench d run "$mib" MiB/s "$tamblo big/exact.tmb < /dev/null > /dev/null" "$clean"
bench e tamblo 10000 files/s "$tamblo --diff tree/script.tmb > /dev/null" "$clean"
bench e run 10000 files/s "$tamblo tree/script.tmb < /dev/null > /dev/null" "$clean"
bench f tamblo 10000 entries/s "$tamblo --check tree/script.tmb > /dev/null" "$clean"

goal d run 0.5 "(d) --diff of the 512 MiB file within 2x of the real run"
goal e run 0.5 "(e) --diff of the 10,000-file tree within 2x of the real run"
goal f time 1 "(f) --check of 10,000 entries under 1 s"
goal - rss 64 "peak RSS of tamblo --diff and --check under 64 MiB"
summary
