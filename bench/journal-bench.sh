#!/bin/sh
# What the journal of a run costs: each job run with the journal (row "tamblo") and
# without it (--no-journal), side by side on the same files:
#   (m) the 10,000-file mirror tree of bench/replace-bench.sh, into a new tree
#   (k) the same into the tree a run left, every old file kept by the journal
#   (a) the 512 MiB file into a new target
#   (t) the block transplant into a 100 MiB target, whose old data the journal keeps
#       instead of the file system freeing it in the run
#   (u) `tamblo --undo` of the run of (m), beside that run ("run")
#   (r) `tamblo --undo` of the run of (k), beside that run ("run")
# The journal lives under the data directory, on the same file system as the files.
# Before each measured run it is set to what a user who runs the same job again and
# again has: nine earlier runs of the job kept, so that the run reads them all and makes
# the tenth. Row "+prune" starts from ten instead, and so also removes the oldest with
# the old files it kept: the cost of pruning, which a real run pays when it starts.
# Prints the number of cores the benchmark may use (run it under taskset to choose them),
# each row's median of the medians of its rounds (every row once a round, each round from
# the next row on, so that a change in the machine's load or what the job before left
# the disk doing falls on all), and the ratio of each row's time to the journaled run's.
#
#   taskset -c 8-14 bench/journal-bench.sh [path/to/tamblo]   (BENCH_DIR, BENCH_RUNS,
#                                              BENCH_ROUNDS; BENCH_JOBS="m u")
set -eu
default_runs=3
. "$(dirname "$0")/lib.sh"

need perl:perl hyperfine:hyperfine /usr/bin/time:time
need_tamblo
mkdir -p "$dir" && (cd "$dir" && make_big && make_tree)
work="$dir/journal"
mkdir -p "$work" && cd "$work"
export TAMBLO_DRIVES="$work/drives" XDG_STATE_HOME="$work/state"
runs_dir="$XDG_STATE_HOME/tamblo/runs"
echo "cores: $(nproc) of $(nproc --all) (affinity $(taskset -pc $$ | sed 's/.*: //'))"

# The scripts, reading the shared sources and writing under $work alone.
mirror_script ../tree/src tree > tree.tmb
printf '[txt_content_replace]\nfoo\nbar\n..\\big\\src\nbig\nbig.txt\n' > big.tmb
if [ "$(cat transplant.size 2>/dev/null)" != 100 ]; then
  echo "making a 100 MiB target..."
  perl -e '
    my ($n, $i, $marked) = (0, 0, 0);
    open my $out, ">", "transplant.txt" or die;
    while ($n < 100 * 1048576) {
      my $line = sprintf("line %09d of the target with some words in it", $i++);
      $line .= "." x (78 - length($line)) . "\r\n";
      if (!$marked && $n >= 50 * 1048576) {
        $line .= "<!-- old begin -->\r\n" . ("old block line\r\n" x 10) . "<!-- old end -->\r\n";
        $marked = 1;
      }
      print $out $line; $n += length($line);
    }
    open my $src, ">", "block.txt" or die;
    print $src "before\r\n<!-- block begin -->\r\n", ("new block line\r\n" x 10),
               "<!-- block end -->\r\nafter\r\n";'
  echo 100 > transplant.size
fi
printf '%s\n' '[txt_content_replace_txt]' '<!-- block begin -->' '<!-- block end -->' \
  'block.txt' '<!-- old begin -->' '<!-- old end -->' 'dst.txt' > transplant.tmb

# What each job starts from, its targets as they are to be found.
tree_new="rm -rf tree"
tree_old="rm -rf tree && cp -r ../tree/src tree"
big_new="rm -rf big && mkdir big"
transplant="rm -f drives/c/temp/new/temp.txt && cp transplant.txt dst.txt"

# fixture NAME START SCRIPT: one real run of SCRIPT from START, kept in fixtures/NAME as
# the oldest of ten earlier runs (with its kept files) and nine more (their indexes alone:
# only the oldest is ever removed).
fixture() {
  [ -f "fixtures/$1/done" ] && return 0
  rm -rf "fixtures/$1" "$XDG_STATE_HOME" && sh -c "$2"
  "$tamblo" "$3" < /dev/null > /dev/null
  mkdir -p "fixtures/$1/nine" && mv "$runs_dir"/* "fixtures/$1/oldest"
  for i in 1 2 3 4 5 6 7 8 9; do
    mkdir "fixtures/$1/nine/20000101-00000$i.000000-1"
    cp "fixtures/$1/oldest/index" "fixtures/$1/nine/20000101-00000$i.000000-1/"
  done
  touch "fixtures/$1/done"
}
fixture m "$tree_new" tree.tmb
fixture k "$tree_old" tree.tmb
fixture a "$big_new" big.tmb
fixture t "$transplant" transplant.tmb

# The journal as nine earlier runs of job $1 leave it; with "+prune", ten. What the
# preparation freed (the last run's targets) is on disk before the run starts, so that
# no row pays for the one before it.
journal() {
  echo "rm -rf '$XDG_STATE_HOME' && mkdir -p '$runs_dir' && cp -r fixtures/$1/nine/. '$runs_dir/'" \
    "${2:+&& cp -r fixtures/$1/oldest '$runs_dir/19990101-000000.000000-1'}" "&& sync"
}

# settle JOB COMMAND START: job JOB run once, unmeasured, before its rows, so that the
# first row does not meet what the last job left the disk doing.
settle() {
  wanted "$1" || return 0
  sh -c "$3" && sh -c "$2" > /dev/null 2>&1
  sync
}

# in_turn ROUND ROW...: the rows (commands) one after the other, from one further each
# round, so that no row is always the one that meets what the job before left.
in_turn() {
  first=$((($1 - 1) % ($# - 1)))
  shift
  for pass in late early; do
    i=0
    for row in "$@"; do
      if { [ $pass = late ] && [ $i -ge $first ]; } || { [ $pass = early ] && [ $i -lt $first ]; }; then
        eval "$row"
      fi
      i=$((i + 1))
    done
  done
}

run="$tamblo tree.tmb < /dev/null > /dev/null"
plain="$tamblo --no-journal tree.tmb < /dev/null > /dev/null"
big="$tamblo big.tmb < /dev/null > /dev/null"
transplanted="$tamblo transplant.tmb < /dev/null > /dev/null"
rounds=${BENCH_ROUNDS:-3}
for round in $(seq "$rounds"); do
  echo "round $round of $rounds"
  settle m "$run" "$tree_new; $(journal m)"
  in_turn "$round" \
    'bench m tamblo 10000 files/s "$run" "$tree_new; $(journal m)"' \
    'bench m --no-journal 10000 files/s "$plain" "$tree_new; $(journal m)"' \
    'bench m +prune 10000 files/s "$run" "$tree_new; $(journal m prune)"'
  settle k "$run" "$tree_old; $(journal k)"
  in_turn "$round" \
    'bench k tamblo 10000 files/s "$run" "$tree_old; $(journal k)"' \
    'bench k --no-journal 10000 files/s "$plain" "$tree_old; $(journal k)"' \
    'bench k +prune 10000 files/s "$run" "$tree_old; $(journal k prune)"'
  settle a "$big" "$big_new; $(journal a)"
  in_turn "$round" \
    'bench a tamblo "$mib" MiB/s "$big" "$big_new; $(journal a)"' \
    'bench a --no-journal "$mib" MiB/s "$tamblo --no-journal big.tmb < /dev/null > /dev/null" \
       "$big_new; $(journal a)"' \
    'bench a +prune "$mib" MiB/s "$big" "$big_new; $(journal a prune)"'
  settle t "$transplanted" "$transplant; $(journal t)"
  in_turn "$round" \
    'bench t tamblo 100 MiB/s "$transplanted" "$transplant; $(journal t)"' \
    'bench t --no-journal 100 MiB/s "$tamblo --no-journal transplant.tmb < /dev/null > /dev/null" \
       "$transplant; $(journal t)"' \
    'bench t +prune 100 MiB/s "$transplanted" "$transplant; $(journal t prune)"'
  settle u "$run" "$tree_new; $(journal m)"
  in_turn "$round" \
    'bench u tamblo 10000 files/s "$tamblo --undo > /dev/null" "$tree_new; $(journal m) && $run"' \
    'bench u run 10000 files/s "$run" "$tree_new; $(journal m)"'
  settle r "$run" "$tree_old; $(journal k)"
  in_turn "$round" \
    'bench r tamblo 10000 files/s "$tamblo --undo > /dev/null" "$tree_old; $(journal k) && $run"' \
    'bench r run 10000 files/s "$run" "$tree_old; $(journal k)"'
done
merge_rounds

goal m --no-journal 0.952 "(m) the journal costs at most 5 % on the mirror tree"
goal k --no-journal 0.952 "(k) the journal costs at most 5 % on the mirror tree into its old files"
goal a --no-journal 0.952 "(a) the journal costs at most 5 % on the 512 MiB file"
goal t --no-journal 1 "(t) the transplant is faster with the journal"
goal u run 1 "(u) --undo of the mirror tree at least as fast as its run"
goal r run 1 "(r) --undo of the mirror tree into its old files at least as fast as its run"
summary
echo "(+prune rows: the same run with the oldest of ten earlier runs removed as it starts)"
