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
. "$(dirname "$0")/lib.sh"

need sed:sed perl:perl rg:ripgrep sd:sd hyperfine:hyperfine /usr/bin/time:time
need_tamblo
mkdir -p "$dir" && cd "$dir"
export TAMBLO_DRIVES="$dir/drives"

# Data, made once: lines of 70 to 89 bytes, "foo" in each, "FOO" in every tenth.
if [ "$(cat big/size 2>/dev/null)" != "$mib" ]; then
  echo "making $mib MiB of text..."
  rm -rf big && mkdir -p big/src
  perl -e '
    my $limit = $ARGV[0] * 1048576; my $n = 0; my $i = 0;
    my @words = qw(alpha beta gamma delta epsilon zeta theta kappa lambda sigma omega);
    open my $out, ">", "big/src/big.txt" or die;
    while ($n < $limit) {
      my $line = join(" ", map { $words[($i * 7 + $_ * 3) % @words] } 0 .. 5);
      $line .= $i % 10 == 0 ? " FOO " : " foo ";
      $line .= "x" x (70 + $i % 20 - length($line) - 1) . "\n";
      print $out $line; $n += length($line); $i++;
    }' "$mib"
  echo "$mib" > big/size
fi
if [ ! -f tree/script.tmb ]; then
  echo "making 10,000 files..."
  rm -rf tree && mkdir -p tree/src
  perl -e '
    use File::Path qw(make_path);
    my $text = ""; my $i = 0;
    $text .= "line " . $i++ . " of the page with foo in it and some more words\n" while length($text) < 4000;
    for my $a (0 .. 9) { for my $b (0 .. 9) {
      my $d = "tree/src/d$a/e$b"; make_path($d);
      for my $f (0 .. 99) { open my $o, ">", "$d/f$f.txt" or die; print $o $text; close $o }
    } }'
  { printf '[txt_content_replace]\nfoo\nbar\ntree\\src\ntree\\out\n'
    (cd tree/src && find . -type f | sed 's|^\./||; s|/|\\|g' | sort); } > tree/script.tmb
fi
printf '[txt_content_replace]\nfoo\nbar\nbig\\src\nbig\\out\nbig.txt\n' > big/exact.tmb
printf '[txt_content_replace_no_case]\nfoo\nbar\nbig\\src\nbig\\out\nbig.txt\n' > big/nocase.tmb
cat > tree/mirror.pl << 'PERL'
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

clean="rm -rf big/out big/out.txt tree/out tree/copy"
mkdir -p big/out
bench a tamblo "$mib" MiB/s "mkdir -p big/out && $tamblo big/exact.tmb < /dev/null" "$clean"
bench a sed "$mib" MiB/s "sed 's/foo/bar/g; s/\$/\r/' big/src/big.txt > big/out.txt" "$clean"
bench a perl "$mib" MiB/s "perl -pe 's/foo/bar/g; s/\n/\r\n/' big/src/big.txt > big/out.txt" "$clean"
bench a ripgrep "$mib" MiB/s "rg --no-config --passthru foo -r bar big/src/big.txt > big/out.txt" "$clean"
bench a sd "$mib" MiB/s "cp big/src/big.txt big/out.txt && sd foo bar big/out.txt" "$clean"
bench a cp "$mib" MiB/s "cp big/src/big.txt big/out.txt" "$clean"
bench b tamblo "$mib" MiB/s "mkdir -p big/out && $tamblo big/nocase.tmb < /dev/null" "$clean"
bench b perl "$mib" MiB/s "perl -pe 's/foo/bar/gi' big/src/big.txt > big/out.txt" "$clean"
bench b sed "$mib" MiB/s "LC_ALL=C sed 's/foo/bar/gI' big/src/big.txt > big/out.txt" "$clean"
bench c tamblo 10000 files/s "$tamblo tree/script.tmb < /dev/null > /dev/null" "$clean"
bench c perl 10000 files/s "perl tree/mirror.pl tree/src tree/out" "$clean"
bench c cp+sed 10000 files/s "cp -r tree/src tree/copy && find tree/copy -type f -exec sed -i 's/foo/bar/g; s/\$/\r/' {} +" "$clean"
bench c cp 10000 files/s "cp -r tree/src tree/copy" "$clean"

goal a sed 3 "(a) at least 3x GNU sed"
goal a cp 0.5 "(a) within 2x of cp (cp time / tamblo time, at least 0.5)"
goal b perl 3 "(b) at least 3x perl"
goal c perl 1 "(c) faster than one perl process"
goal c cp 0.7 "(c) at least 0.7x of cp -r"
goal - rss 16 "peak RSS of tamblo under 16 MiB"
summary
