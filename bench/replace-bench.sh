#!/bin/sh
# Streaming replacement against the tools people would use instead, side by side on the
# same machine and files:
#   (a) one 512 MiB file of ~80-byte LF lines, about one match a line, written with CR LF
#   (b) the same, letters matched in either case
#   (c) 10,000 files of ~4 KiB in a nested tree, rewritten into a mirror tree
# Prints each tool's median wall time, throughput, peak RSS and the ratio of each peer's
# time to tamblo's (above 1: tamblo is faster), then one line per goal.
#
#   bench/replace-bench.sh [path/to/tamblo]     (BENCH_DIR, BENCH_MIB, BENCH_RUNS to tune)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tamblo=$(realpath "${1:-$here/../build/bin/tamblo}")
dir=${BENCH_DIR:-/var/tmp/tamblo-bench}
mib=${BENCH_MIB:-512}
runs=${BENCH_RUNS:-3}

need=""
for tool in sed:sed perl:perl rg:ripgrep sd:sd hyperfine:hyperfine /usr/bin/time:time; do
  command -v "${tool%%:*}" > /dev/null 2>&1 || need="$need ${tool#*:}"
done
if [ -n "$need" ]; then
  echo "installing:$need"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $need > /dev/null
fi
[ -x "$tamblo" ] || { echo "no tamblo at $tamblo: build first (cmake --build build)" >&2; exit 1; }

mkdir -p "$dir"
cd "$dir"
export TAMBLO_DRIVES="$dir/drives"

# Data, made once: lines of 70 to 89 bytes, "foo" in most of them, "FOO" now and then.
if [ ! -f big/src/big.txt ] || [ "$(cat big/size 2>/dev/null)" != "$mib" ]; then
  echo "making $mib MiB of text..."
  rm -rf big && mkdir -p big/src
  perl -e '
    my $limit = $ARGV[0] * 1048576; my $n = 0; my $i = 0;
    my @words = qw(alpha beta gamma delta epsilon zeta theta kappa lambda sigma omega);
    open my $out, ">", "big/src/big.txt" or die; binmode $out;
    while ($n < $limit) {
      my $line = join(" ", map { $words[($i * 7 + $_ * 3) % @words] } 0 .. 5);
      $line .= ($i % 10 == 0) ? " FOO" : " foo";
      $line .= " " . ("x" x (70 + $i % 20 - length($line) - 1)) . "\n";
      print $out $line; $n += length($line); $i++;
    }' "$mib"
  echo "$mib" > big/size
fi
if [ ! -d tree/src ]; then
  echo "making 10,000 files..."
  mkdir -p tree/src
  perl -e '
    use File::Path qw(make_path);
    my $text = ""; my $i = 0;
    while (length($text) < 4000) { $text .= "line $i of the page with foo in it and some more words\n"; $i++ }
    for my $a (0 .. 9) { for my $b (0 .. 9) {
      my $d = "tree/src/d$a/e$b"; make_path($d);
      for my $f (0 .. 99) { open my $o, ">", "$d/f$f.txt" or die; print $o $text; close $o }
    } }'
  (cd tree/src && find . -type f | sed 's|^\./||; s|/|\\|g' | sort) > tree/list
  { printf '[txt_content_replace]\nfoo\nbar\ntree\\src\ntree\\out\n'; cat tree/list; } > tree/script.tmb
fi
printf '[txt_content_replace]\nfoo\nbar\nbig\\src\nbig\\out\nbig.txt\n' > big/exact.tmb
printf '[txt_content_replace_no_case]\nfoo\nbar\nbig\\src\nbig\\out\nbig.txt\n' > big/nocase.tmb
cat > tree/mirror.pl <<'PERL'
use File::Find; use File::Path qw(make_path);
my ($from, $to) = @ARGV;
find({ no_chdir => 1, wanted => sub {
  return unless -f $_;
  (my $target = $_) =~ s/^\Q$from\E/$to/;
  (my $parent = $target) =~ s{/[^/]*$}{}; make_path($parent);
  open my $in, "<", $_ or die; local $/; my $text = <$in>; close $in;
  $text =~ s/foo/bar/g; $text =~ s/\n/\r\n/g;
  open my $out, ">", $target or die; print $out $text; close $out;
} }, $from);
PERL

results=$(mktemp)
trap 'rm -f "$results"' EXIT

# bench JOB NAME UNITS COMMAND: median wall time over $runs runs (output removed before
# each), peak RSS from one more run.
bench() {
  job=$1 name=$2 units=$3 command=$4
  hyperfine --style none --runs "$runs" --warmup 1 --prepare "rm -rf big/out tree/out tree/copy" \
    --export-json h.json "$command" > /dev/null 2>&1 || { echo "$name failed: $command" >&2; return; }
  median=$(perl -MJSON::PP -e 'local $/; my $j = decode_json(<STDIN>); print $j->{results}[0]{median}' < h.json)
  rm -rf big/out tree/out tree/copy
  rss=$(/usr/bin/time -f %M sh -c "$command" 2>&1 > /dev/null < /dev/null | tail -1)
  echo "$job $name $median $rss $units" >> "$results"
  echo "$job $name $(printf '%.3f' "$median") s"
}

mkdir -p big/out
bench a tamblo "$mib" "$tamblo big/exact.tmb < /dev/null"
bench a sed "$mib" "sed 's/foo/bar/g; s/\$/\r/' big/src/big.txt > big/out.txt"
bench a perl "$mib" "perl -pe 's/foo/bar/g; s/\n/\r\n/' big/src/big.txt > big/out.txt"
bench a ripgrep "$mib" "rg --no-config --passthru foo -r bar big/src/big.txt > big/out.txt"
bench a sd "$mib" "cp big/src/big.txt big/out.txt && sd foo bar big/out.txt"
bench a cp "$mib" "cp big/src/big.txt big/out.txt"
bench b tamblo "$mib" "$tamblo big/nocase.tmb < /dev/null"
bench b perl "$mib" "perl -pe 's/foo/bar/gi' big/src/big.txt > big/out.txt"
bench b sed "$mib" "LC_ALL=C sed 's/foo/bar/gI' big/src/big.txt > big/out.txt"
bench c tamblo 10000 "$tamblo tree/script.tmb < /dev/null > /dev/null"
bench c perl 10000 "perl tree/mirror.pl tree/src tree/out"
bench c cp+sed 10000 "cp -r tree/src tree/copy && find tree/copy -type f -exec sed -i 's/foo/bar/g; s/\$/\r/' {} +"
bench c cp 10000 "cp -r tree/src tree/copy"
rm -f h.json big/out.txt

echo
perl -e '
  my (%t, %rss, %units, @order);
  open my $in, "<", $ARGV[0] or die;
  while (<$in>) { my ($job, $name, $s, $kb, $u) = split; push @order, [$job, $name];
                  $t{$job}{$name} = $s; $rss{$job}{$name} = $kb; $units{$job} = $u }
  printf "%-4s %-8s %10s %14s %10s %12s\n", "job", "tool", "median s", "throughput", "RSS MiB", "peer/tamblo";
  for (@order) { my ($j, $n) = @$_; my $rate = $units{$j} / $t{$j}{$n};
    printf "%-4s %-8s %10.3f %10.0f %s %10.1f %12s\n", $j, $n, $t{$j}{$n}, $rate,
           $j eq "c" ? "f/s" : "MiB/s", $rss{$j}{$n} / 1024,
           $n eq "tamblo" ? "" : sprintf("%.2f", $t{$j}{$n} / $t{$j}{tamblo}) }
  my $r = sub { my ($j, $n) = @_; $t{$j}{tamblo} ? $t{$j}{$n} / $t{$j}{tamblo} : 0 };
  my $rssMax = 0; for my $j (keys %rss) { $rssMax = $rss{$j}{tamblo} if $rss{$j}{tamblo} > $rssMax }
  print "\n";
  printf "goal (a) >= 3x GNU sed: %.2fx %s\n", $r->("a", "sed"), $r->("a", "sed") >= 3 ? "held" : "short";
  printf "goal (a) within 2x of cp: %.2fx of cp %s\n", 1 / $r->("a", "cp"), $r->("a", "cp") >= 0.5 ? "held" : "short";
  printf "goal (b) >= 3x perl: %.2fx %s\n", $r->("b", "perl"), $r->("b", "perl") >= 3 ? "held" : "short";
  printf "goal (c) faster than one perl process: %.2fx %s\n", $r->("c", "perl"), $r->("c", "perl") > 1 ? "held" : "short";
  printf "goal (c) >= 0.7x of cp -r: %.2fx %s\n", $r->("c", "cp"), $r->("c", "cp") >= 0.7 ? "held" : "short";
  printf "goal peak RSS < 16 MiB: %.1f MiB %s\n", $rssMax / 1024, $rssMax < 16384 ? "held" : "short";
' "$results"
