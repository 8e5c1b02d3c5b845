# Shared by the benchmarks: the tamblo to measure (the script's first argument, else
# build/bin/tamblo) and the data directory, peers installed when missing, wall and
# processor time with hyperfine, peak RSS with GNU time, and the summary with ratios and
# goals. Source it, then call
#   need TOOL:PACKAGE ...       install the Debian packages of missing tools
#   make_lines FILE MIB         write MIB MiB of ~80-byte lines with "foo" in each, "FOO"
#                               in every tenth (the same bytes on every machine)
#   make_big, make_tree, make_copy_files, make_flat N, mirror_script SRC OUT [upper],
#   tree_script DIR [upper]     the data sets that several benchmarks share (below)
#   bench JOB NAME UNITS UNIT COMMAND [CLEANUP]
#   goal JOB PEER MIN TEXT      held when time(PEER) / time(tamblo) >= MIN
#   goal JOB time MAX TEXT      held when time(tamblo) <= MAX seconds
#   goal JOB rate:OTHER MIN TEXT  held when tamblo's throughput in JOB / in OTHER >= MIN
#   goal JOB cpu:PEER MAX TEXT  held when tamblo's user+system time / PEER's <= MAX
#   goal -[@CPUS] rss MAX TEXT  held when tamblo's peak RSS (at CPUS) < MAX MiB
#   scaling JOB OTHER PEER TEXT   prints the same ratio for tamblo and for PEER, so that a
#                                 rate that falls for both is told from one of tamblo's own
#   summary                     the table, then one line per goal
# BENCH_JOBS, when set, names the jobs to run ("a d"); the others and their goals are
# left out. A job measured at several CPU counts is named JOB@CPUS ("a@8"): the summary
# gives it a column of its own.

here=$(cd "$(dirname "$0")" && pwd)
tamblo=$(realpath "${1:-$here/../build/bin/tamblo}")
dir=${BENCH_DIR:-/var/tmp/tamblo-bench}
mib=${BENCH_MIB:-512}

results=$(mktemp)
goals=$(mktemp)
trap 'rm -f "$results" "$goals" "${results}.json"' EXIT
runs=${BENCH_RUNS:-${default_runs:-3}}

# Stops the benchmark when there is no tamblo to measure.
need_tamblo() {
  [ -x "$tamblo" ] || { echo "no tamblo at $tamblo: build first" >&2; exit 1; }
}

need() {
  missing=""
  for tool in "$@"; do
    command -v "${tool%%:*}" > /dev/null 2>&1 || missing="$missing ${tool#*:}"
  done
  if [ -n "$missing" ]; then
    echo "installing:$missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing > /dev/null
  fi
}

# Whether job $1 is to run, whatever the CPU count it is measured at.
wanted() {
  letter=${1%@*}
  [ "$letter" = - ] || [ -z "${BENCH_JOBS:-}" ] ||
    case " $BENCH_JOBS " in *" $letter "*) true ;; *) false ;; esac
}

make_lines() {
  perl -e '
    my ($file, $limit, $n, $i) = ($ARGV[0], $ARGV[1] * 1048576, 0, 0);
    my @words = qw(alpha beta gamma delta epsilon zeta theta kappa lambda sigma omega);
    open my $out, ">", $file or die;
    while ($n < $limit) {
      my $line = join(" ", map { $words[($i * 7 + $_ * 3) % @words] } 0 .. 5);
      $line .= $i % 10 == 0 ? " FOO " : " foo ";
      $line .= "x" x (70 + $i % 20 - length($line) - 1) . "\n";
      print $out $line; $n += length($line); $i++;
    }' "$1" "$2"
}

# The page every small file holds: ~4 KiB of lines with "foo" in each.
page='my $text = ""; my $i = 0;
  $text .= "line " . $i++ . " of the page with foo in it and some more words\n" while length($text) < 4000;'

# The data sets, each made once under the current directory and kept for the next run.
# big/src/big.txt: $mib MiB of lines, and big/exact.tmb replacing foo in it.
make_big() {
  if [ "$(cat big/size 2>/dev/null)" != "$mib" ]; then
    echo "making $mib MiB of text..."
    rm -rf big && mkdir -p big/src
    make_lines big/src/big.txt "$mib"
    echo "$mib" > big/size
  fi
  printf '[txt_content_replace]\nfoo\nbar\nbig\\src\nbig\\out\nbig.txt\n' > big/exact.tmb
}

# tree/src: 10,000 pages in 100 directories two levels down, and tree/script.tmb.
make_tree() {
  [ -f tree/script.tmb ] && return
  echo "making 10,000 files..."
  rm -rf tree && mkdir -p tree/src
  perl -e "$page"'
    use File::Path qw(make_path);
    for my $a (0 .. 9) { for my $b (0 .. 9) {
      my $d = "tree/src/d$a/e$b"; make_path($d);
      for my $f (0 .. 99) { open my $o, ">", "$d/f$f.txt" or die; print $o $text; close $o }
    } }'
  tree_script tree
}

# copy/src: 10,000 files of 4 KiB in one directory.
make_copy_files() {
  [ -f copy/done ] && return
  echo "making 10,000 files..."
  rm -rf copy && mkdir -p copy/src
  perl -e 'my $text = "x" x 4095 . "\n";
    for my $i (0 .. 9999) { open my $o, ">", "copy/src/file$i.txt" or die; print $o $text; close $o }'
  touch copy/done
}

# flatN/src: N pages in one directory, and flatN/script.tmb.
make_flat() {
  if [ ! -f "flat$1/done" ]; then
    echo "making $1 files in one directory..."
    rm -rf "flat$1" && mkdir -p "flat$1/src"
    perl -e "$page"'
      for my $f (0 .. $ARGV[0] - 1) { open my $o, ">", "$ARGV[1]/f$f.txt" or die; print $o $text; close $o }' \
      "$1" "flat$1/src"
    touch "flat$1/done"
  fi
  [ -f "flat$1/script.tmb" ] || tree_script "flat$1"
}

# mirror_script SRC OUT [upper]: a script replacing foo in every file under SRC into OUT,
# the files named as they are or in upper case.
mirror_script() {
  printf '[txt_content_replace]\nfoo\nbar\n%s\n%s\n' "$(echo "$1" | tr / '\\')" \
    "$(echo "$2" | tr / '\\')"
  (cd "$1" && find . -type f | sed 's|^\./||; s|/|\\|g' | sort) |
    if [ "${3:-}" = upper ]; then tr a-z A-Z; else cat; fi
}

# DIR/script[upper].tmb: DIR/src into DIR/out.
tree_script() {
  mirror_script "$1/src" "$1/out" "${2:-}" > "$1/script${2:-}.tmb"
}

bench() {
  job=$1 name=$2 units=$3 unit=$4 command=$5 cleanup=${6:-true}
  wanted "$job" || return 0
  # Each run starts with the previous run's output removed and on disk, so that no tool
  # pays for another's write-back.
  if ! hyperfine --style none --runs "$runs" --warmup 1 --prepare "$cleanup; sync" \
      --export-json "${results}.json" "$command" > /dev/null 2>&1; then
    echo "$name failed: $command" >&2
    return
  fi
  timing=$(perl -MJSON::PP -e 'local $/; my $r = decode_json(<STDIN>)->{results}[0];
    print "$r->{median} ", $r->{user} + $r->{system}' < "${results}.json")
  median=${timing% *} cpu=${timing#* }
  sh -c "$cleanup"
  rss=$(/usr/bin/time -f %M sh -c "$command" 2>&1 > /dev/null < /dev/null | tail -1)
  sh -c "$cleanup"
  echo "$job $name $median $rss $units $unit $cpu" >> "$results"
  printf '%s %-10s %8.3f s\n' "$job" "$name" "$median"
}

# Each row measured in several rounds, the rows of a job taking turns, so that a change in
# the shared machine's load falls on them all: a row's time is the median of its rounds'
# medians, its peak RSS the highest. Call once every round has run.
merge_rounds() {
  perl -e '
    my (@order, %s, %kb, %rest);
    open my $in, "<", $ARGV[0] or die;
    while (<$in>) {
      my ($job, $name, $s, $kb, @rest) = split;
      my $key = "$job $name";
      push @order, $key unless $s{$key};
      push @{$s{$key}}, $s; $kb{$key} = $kb > ($kb{$key} // 0) ? $kb : $kb{$key};
      $rest{$key} = "@rest";
    }
    open my $out, ">", $ARGV[0] or die;
    for my $key (@order) {
      my @sorted = sort { $a <=> $b } @{$s{$key}};
      my $median = @sorted % 2 ? $sorted[$#sorted / 2]
                               : ($sorted[@sorted / 2 - 1] + $sorted[@sorted / 2]) / 2;
      print $out "$key $median $kb{$key} $rest{$key}\n";
    }' "$results"
}

goal() {
  wanted "$1" || return 0
  echo "$1 $2 $3 $4" >> "$goals"
}

scaling() {
  wanted "$1" || return 0
  echo "$1 scale:$2:$3 0 $4" >> "$goals"
}

summary() {
  echo
  perl -e '
    my (%t, %rss, %cpu, @order, %units);
    open my $in, "<", $ARGV[0] or die;
    while (<$in>) {
      my ($job, $name, $s, $kb, $n, $unit, $cpu) = split;
      push @order, [$job, $name]; $t{$job}{$name} = $s; $rss{$job}{$name} = $kb;
      $cpu{$job}{$name} = $cpu; $units{$job} = [$n, $unit];
    }
    # The CPU count of a job measured at several, as a column of its own.
    my $counted = grep { $_->[0] =~ /@/ } @order;
    my $cpus = sub { return "" unless $counted; sprintf("%4s ", $_[0] =~ /@(\d+)$/ ? $1 : "") };
    printf "%-4s %s%-10s %9s %16s %8s %12s\n", "job", $counted ? "cpus " : "", "tool",
           "median s", "throughput", "RSS MiB", "peer/tamblo";
    for (@order) {
      my ($j, $n) = @$_;
      my ($count, $unit) = @{$units{$j}};
      printf "%-4s %s%-10s %9.3f %10.0f %-5s %8.1f %12s\n", $j =~ s/@.*//r, $cpus->($j), $n,
             $t{$j}{$n}, $count / $t{$j}{$n}, $unit, $rss{$j}{$n} / 1024,
             $n eq "tamblo" ? "" : sprintf("%.2f", $t{$j}{$n} / $t{$j}{tamblo});
    }
    print "\n";
    open my $g, "<", $ARGV[1] or die;
    while (<$g>) {
      chomp; my ($job, $peer, $min, $text) = split / /, $_, 4;
      if ($peer eq "rss") {
        my ($at) = $job =~ /(@\d+)$/;
        my $max = 0;
        $max = $_ > $max ? $_ : $max
          for map { $rss{$_}{tamblo} // 0 } grep { !$at || /\Q$at\E$/ } keys %rss;
        printf "goal: %s: %.1f MiB, %s\n", $text, $max / 1024, $max / 1024 < $min ? "held" : "short";
        next;
      }
      if ($peer =~ /^rate:(.*)/) {
        my $other = $1;
        my $ratio = ($units{$job}[0] / $t{$job}{tamblo}) / ($units{$other}[0] / $t{$other}{tamblo});
        printf "goal: %s: %.2f, %s\n", $text, $ratio, $ratio >= $min ? "held" : "short";
        next;
      }
      if ($peer =~ /^scale:(.*):(.*)/) {
        my ($other, $tool) = ($1, $2);
        next unless $t{$other}{tamblo} && $t{$other}{$tool} && $t{$job}{$tool};
        my ($ours, $theirs) = map { $t{$other}{$_} / $t{$job}{$_} * $units{$job}[0] / $units{$other}[0] }
          "tamblo", $tool;
        printf "scaling: %s: tamblo %.2f, %s %.2f, tamblo against %s %.2f\n", $text, $ours, $tool,
          $theirs, $tool, $ours / $theirs;
        next;
      }
      if ($peer =~ /^cpu:(.*)/) {
        my ($ours, $theirs) = ($cpu{$job}{tamblo}, $cpu{$job}{$1});
        my $ratio = $theirs ? $ours / $theirs : 0;
        printf "goal: %s: %.2f (%.3f s against %.3f s), %s\n", $text, $ratio, $ours, $theirs,
          $ratio && $ratio <= $min ? "held" : "short";
        next;
      }
      if ($peer eq "time") {
        printf "goal: %s: %.3f s, %s\n", $text, $t{$job}{tamblo}, $t{$job}{tamblo} <= $min ? "held" : "short";
        next;
      }
      my $ratio = $t{$job}{tamblo} ? $t{$job}{$peer} / $t{$job}{tamblo} : 0;
      printf "goal: %s: %.2f, %s\n", $text, $ratio, $ratio >= $min ? "held" : "short";
    }' "$results" "$goals"
}
