#!/bin/sh
# Runs of many files on more and more cores, beside the tools people would use instead,
# every row of a CPU count held to the same CPUs: the highest of those this benchmark may
# use when it starts (taskset), at each count of BENCH_CORES (default "1 2 4 8", each
# cut to what the machine has):
#   (a) 10,000 files of ~4 KiB in 100 directories rewritten into a mirror tree (replace
#       c): tamblo with its default workers, one a CPU; jobs=1, tamblo with TAMBLO_JOBS=1;
#       cp -r; xargs-cp, a cp -r of each top directory at once; xargs-sed, cp -r and then
#       sed -i over the copies, a sed of each 100 files at once; cp+sync, cp -r and then
#       sync -f, the guarantee of tamblo's closing sync
#   (b) "*.txt > *.bak" over 10,000 files of 4 KiB (copy a)
#   (c) 512 MiB of ~80-byte lines replaced, written with CR LF (replace a)
#   (d) 10,000 and (e) 100,000 files of ~4 KiB in one directory rewritten into a mirror
#       (scale a and b), at the highest count alone, for the time they take
# Prints each row's median wall time, throughput, peak RSS and the ratio of each peer's
# time to tamblo's (above 1: tamblo is faster), then the goals, each at its CPU count:
# the processor time of (a) against jobs=1's, and the peak RSS against 16 MiB and 4 MiB a
# worker. tamblo is given its workers by TAMBLO_JOBS alone, which a tamblo without them
# leaves aside.
#
#   bench/cores-bench.sh [path/to/tamblo]     (BENCH_DIR, BENCH_CORES, BENCH_RUNS;
#                                              BENCH_JOBS="a c" runs only those jobs)
set -eu
default_runs=5
. "$(dirname "$0")/lib.sh"

need perl:perl sed:sed mcp:mmv taskset:util-linux xargs:findutils hyperfine:hyperfine \
  /usr/bin/time:time
need_tamblo
mkdir -p "$dir" && cd "$dir"
make_tree
make_copy_files
make_big
mkdir -p scale && (cd scale && make_flat 10000 && make_flat 100000)

# The scripts and what is written, the journal and the scratch lock among it, under a
# directory of this benchmark's own, so that another benchmark's run on the same data
# neither meets its files nor waits for its lock.
work="$dir/cores"
mkdir -p "$work" && cd "$work"
export TAMBLO_DRIVES="$work/drives" XDG_STATE_HOME="$work/state"
unset TAMBLO_JOBS
mirror_script ../tree/src tree > tree.tmb
printf '[copy_file]\n..\\copy\\src\ncopy\n*.txt > *.bak\n' > copy.tmb
printf '[txt_content_replace]\nfoo\nbar\n..\\big\\src\nbig\nbig.txt\n' > big.tmb
for files in 10000 100000; do
  mirror_script "../scale/flat$files/src" "flat$files" > "flat$files.tmb"
done

# The CPUs this benchmark may use, lowest first, read before it pins itself to fewer.
allowed=$(perl -ne 'next unless /^Cpus_allowed_list:\s*(\S+)/;
  for (split /,/, $1) { my ($lo, $hi) = split /-/; print "$_ " for $lo .. ($hi // $lo) }' \
  /proc/self/status)

most=$(echo $allowed | wc -w)

# The counts asked for, each cut to the CPUs there are, each once.
counts=""
for n in ${BENCH_CORES:-1 2 4 8}; do
  [ "$n" -gt "$most" ] && n=$most
  case " $counts " in *" $n "*) ;; *) counts="$counts $n" ;; esac
done
top=$(echo $counts | tr ' ' '\n' | sort -n | tail -1)

# at N: whether the count N is measured.
at() {
  case " $counts " in *" $1 "*) true ;; *) false ;; esac
}

# "1 CPU", "8 CPUs".
cpus() {
  if [ "$1" = 1 ]; then echo "1 CPU"; else echo "$1 CPUs"; fi
}

# The highest N of the allowed CPUs, as a list for taskset ("7-14").
cpus_for() {
  perl -e 'my ($n, @all) = @ARGV; my @runs;
    for (@all[-$n .. -1]) {
      if (@runs && $runs[-1][1] == $_ - 1) { $runs[-1][1] = $_ } else { push @runs, [$_, $_] }
    }
    print join ",", map { $_->[0] == $_->[1] ? $_->[0] : "$_->[0]-$_->[1]" } @runs' "$1" $allowed
}

# tamblo writes each job's tree under the job's name, the peers "peer" or "peer.txt".
clean="rm -rf tree big flat10000 flat100000 peer peer.txt"
copies="rm -rf copy peer && mkdir copy"
mirror="$tamblo tree.tmb < /dev/null > /dev/null"

# The rows of every job at N CPUs, this shell and so all it starts pinned to them.
measure() {
  n=$1
  taskset -pc "$(cpus_for "$n")" $$ > /dev/null
  echo "at $(cpus "$n") (taskset -c $(cpus_for "$n")):"
  bench "a@$n" tamblo 10000 files/s "$mirror" "$clean"
  bench "a@$n" jobs=1 10000 files/s "TAMBLO_JOBS=1 $mirror" "$clean"
  bench "a@$n" cp-r 10000 files/s "cp -r ../tree/src peer" "$clean"
  bench "a@$n" xargs-cp 10000 files/s \
    "mkdir peer && ls ../tree/src | xargs -P $n -I{} cp -r ../tree/src/{} peer/" "$clean"
  bench "a@$n" xargs-sed 10000 files/s "cp -r ../tree/src peer && find peer -type f -print0 |
    xargs -0 -P $n -n 100 sed -i 's/foo/bar/g; s/\$/\r/'" "$clean"
  bench "a@$n" cp+sync 10000 files/s "cp -r ../tree/src peer && sync -f peer" "$clean"
  bench "b@$n" tamblo 10000 files/s "$tamblo copy.tmb < /dev/null > /dev/null" "$copies"
  bench "b@$n" cp-r 10000 files/s "cp -r ../copy/src peer" "$copies"
  bench "b@$n" mcp 10000 files/s "mcp '../copy/src/*.txt' 'copy/#1.bak' > /dev/null" "$copies"
  bench "c@$n" tamblo "$mib" MiB/s "mkdir -p big && $tamblo big.tmb < /dev/null > /dev/null" "$clean"
  bench "c@$n" cp "$mib" MiB/s "cp ../big/src/big.txt peer.txt" "$clean"
  [ "$n" = "$top" ] || return 0
  for size in "d 10000" "e 100000"; do
    set -- $size
    bench "$1@$n" tamblo "$2" files/s "$tamblo flat$2.tmb < /dev/null > /dev/null" "$clean"
    bench "$1@$n" cp-r "$2" files/s "cp -r ../scale/flat$2/src peer" "$clean"
  done
}

echo "CPUs allowed: $(cpus_for "$most"); counts:$counts"
for n in $counts; do
  measure "$n"
done

for n in $counts; do
  goal "a@$n" cpu:jobs=1 1.3 "(a) at $(cpus "$n"): user+system time at most 1.3x that of jobs=1"
done
if at 2; then
  goal a@2 cp-r 1.3 "(a) at 2 CPUs: at least 1.3x cp -r"
  goal b@2 cp-r 1 "(b) at 2 CPUs: at least 1.0x cp -r"
  goal b@2 mcp 1 "(b) at 2 CPUs: at least 1.0x mcp"
fi
[ "$most" -ge 8 ] || echo "(no goals at 8 CPUs: this machine lets the benchmark use $most)" >&2
if at 8; then
  goal a@8 cp-r 2.5 "(a) at 8 CPUs: at least 2.5x cp -r"
  goal b@8 cp-r 1 "(b) at 8 CPUs: at least 1.0x cp -r"
  goal b@8 mcp 1 "(b) at 8 CPUs: at least 1.0x mcp"
  goal c@8 cp 1 "(c) at 8 CPUs: at least 1.0x cp"
fi
goal "e@$top" "rate:d@$top" 0.8 "(e) at $(cpus "$top"): 100,000 files at least 0.8x the rate of 10,000 (d)"
scaling "e@$top" "d@$top" cp-r "(e) against (d) at $(cpus "$top"), rates"
for n in $counts; do
  goal "-@$n" rss $((16 + 4 * n)) "peak RSS of tamblo at $(cpus "$n") under $((16 + 4 * n)) MiB (16 + 4 a worker)"
done
summary
