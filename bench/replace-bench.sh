#!/bin/sh
# Streaming replacement against the tools people would use instead, side by side on the
# same machine and files:
#   (a) one 512 MiB file of ~80-byte LF lines, about one match a line, written with CR LF
#   (b) the same, letters matched in either case
#   (c) 10,000 files of ~4 KiB in a nested tree, rewritten into a mirror tree
#   (d) a 128 MiB file of lines of 11 words drawn from 8, one of them the find text: a
#       match every ~40 bytes, written with CR LF
#   (e) a 512 MiB file with one match per 4 KiB, its line ends kept (--keep-line-ends)
# Prints each tool's median wall time, throughput, peak RSS and the ratio of each peer's
# time to tamblo's (above 1: tamblo is faster), then one line per goal. Every tamblo run
# ends with its files on disk (one syncfs), so (a) and (c) also show cp followed by a
# sync of its file system, and tamblo with --fsync (each file synced before it is put in
# place).
#
#   bench/replace-bench.sh [path/to/tamblo]     (BENCH_DIR, BENCH_MIB, BENCH_RUNS to tune;
#                                                BENCH_JOBS="a d" runs only those jobs)
set -eu
. "$(dirname "$0")/lib.sh"

need sed:sed perl:perl rg:ripgrep sd:sd hyperfine:hyperfine /usr/bin/time:time
need_tamblo
mkdir -p "$dir" && cd "$dir"
export TAMBLO_DRIVES="$dir/drives"

make_big
# Dense matches: words drawn by a fixed linear congruential sequence, so the file is the
# same on every machine. "leaf" gives false starts at the find text's first byte.
if [ "$(cat dense/size 2>/dev/null)" != 128 ]; then
  echo "making 128 MiB of dense matches..."
  rm -rf dense && mkdir -p dense/src
  perl -e '
    my @words = qw(foo bird cloud river stone wind leaf sun);
    my ($limit, $n, $x) = (128 * 1048576, 0, 1);
    open my $out, ">", "dense/src/dense.txt" or die;
    while ($n < $limit) {
      my @line;
      for (1 .. 11) { $x = ($x * 1103515245 + 12345) % 2147483648; push @line, $words[$x >> 16 & 7] }
      my $line = join(" ", @line) . "\n";
      print $out $line; $n += length $line;
    }'
  echo 128 > dense/size
fi
# Sparse matches with kept line ends: ~80-byte lines, "foo" in every 51st (one per 4 KiB).
if [ "$(cat sparse/size 2>/dev/null)" != "$mib" ]; then
  echo "making $mib MiB of sparse matches..."
  rm -rf sparse && mkdir -p sparse/src
  perl -e '
    my ($limit, $n, $i) = ($ARGV[0] * 1048576, 0, 0);
    open my $out, ">", "sparse/src/sparse.txt" or die;
    while ($n < $limit) {
      my $line = "line $i of a long file without the word that is looked for";
      $line .= " foo" if $i % 51 == 25;
      $line .= "." x (79 - length $line) . "\n";
      print $out $line; $n += length $line; $i++;
    }' "$mib"
  echo "$mib" > sparse/size
fi
make_tree
printf '[txt_content_replace_no_case]\nfoo\nbar\nbig\\src\nbig\\out\nbig.txt\n' > big/nocase.tmb
printf '[txt_content_replace]\nfoo\nbar\ndense\\src\ndense\\out\ndense.txt\n' > dense/script.tmb
printf '[txt_content_replace]\nfoo\nbar\nsparse\\src\nsparse\\out\nsparse.txt\n' > sparse/script.tmb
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
bench a cp+sync "$mib" MiB/s "cp big/src/big.txt big/out.txt && sync -f big/out.txt" "$clean"
bench a --fsync "$mib" MiB/s "mkdir -p big/out && $tamblo --fsync big/exact.tmb < /dev/null" "$clean"
bench b tamblo "$mib" MiB/s "mkdir -p big/out && $tamblo big/nocase.tmb < /dev/null" "$clean"
bench b perl "$mib" MiB/s "perl -pe 's/foo/bar/gi' big/src/big.txt > big/out.txt" "$clean"
bench b sed "$mib" MiB/s "LC_ALL=C sed 's/foo/bar/gI' big/src/big.txt > big/out.txt" "$clean"
bench c tamblo 10000 files/s "$tamblo tree/script.tmb < /dev/null > /dev/null" "$clean"
bench c perl 10000 files/s "perl tree/mirror.pl tree/src tree/out" "$clean"
bench c cp+sed 10000 files/s "cp -r tree/src tree/copy && find tree/copy -type f -exec sed -i 's/foo/bar/g; s/\$/\r/' {} +" "$clean"
bench c cp 10000 files/s "cp -r tree/src tree/copy" "$clean"
bench c cp+sync 10000 files/s "cp -r tree/src tree/copy && sync -f tree/copy" "$clean"
bench c --fsync 10000 files/s "$tamblo --fsync tree/script.tmb < /dev/null > /dev/null" "$clean"
dense="rm -rf dense/out dense/out.txt" sparse="rm -rf sparse/out sparse/out.txt"
bench d tamblo 128 MiB/s "mkdir -p dense/out && $tamblo dense/script.tmb < /dev/null" "$dense"
bench d sed 128 MiB/s "sed 's/foo/bar/g; s/\$/\r/' dense/src/dense.txt > dense/out.txt" "$dense"
bench d cp 128 MiB/s "cp dense/src/dense.txt dense/out.txt" "$dense"
bench e tamblo "$mib" MiB/s "mkdir -p sparse/out && $tamblo --keep-line-ends sparse/script.tmb < /dev/null" "$sparse"
bench e sed "$mib" MiB/s "sed 's/foo/bar/g' sparse/src/sparse.txt > sparse/out.txt" "$sparse"
bench e cp "$mib" MiB/s "cp sparse/src/sparse.txt sparse/out.txt" "$sparse"

goal a sed 3 "(a) at least 3x GNU sed"
goal a cp 0.8 "(a) at least 0.8x cp (cp time / tamblo time)"
goal b perl 3 "(b) at least 3x perl"
goal c perl 1 "(c) faster than one perl process"
goal c cp 1 "(c) at least 1.0x of cp -r"
goal d cp 0.5 "(d) dense matches: at least 0.5x cp"
goal e cp 0.9 "(e) line ends kept, a match per 4 KiB: at least 0.9x cp"
goal - rss 16 "peak RSS of tamblo under 16 MiB"
summary
