#!/bin/sh
# The block transplant against the tools people would use instead: a 100 MiB target of
# ~80-byte CR LF lines whose marked block of ten lines, in the middle, is replaced by a
# source's block of ten lines. tamblo writes the scratch file once and puts it in the
# target's place as a second name of its data, replacing the target (whose old data the
# file system then frees); perl writes the new text once; cp copies the target once.
# Those two write a new file beside the target; perl-i (perl -i) and cp+mv do the whole job as
# tamblo does it, putting the new file in the target's place, and so pay for what the file
# system does then (ext4 writes the new file's data out before it replaces a file by
# rename, and frees the old data). rm removes the target alone: what freeing the old data
# costs every tool that replaces the target, in its rename or its close.
# Prints each tool's median wall time, throughput, peak RSS and the ratio of each peer's
# time to tamblo's (above 1: tamblo is faster), then one line per goal.
#
#   bench/transplant-bench.sh [path/to/tamblo]     (BENCH_DIR, BENCH_TRANSPLANT_MIB, BENCH_RUNS)
set -eu
default_runs=10
. "$(dirname "$0")/lib.sh"

need perl:perl hyperfine:hyperfine /usr/bin/time:time
need_tamblo
size=${BENCH_TRANSPLANT_MIB:-100}
mkdir -p "$dir" && cd "$dir"
export TAMBLO_DRIVES="$dir/drives"

# Data, made once: the target's block markers halfway through.
if [ "$(cat transplant/size 2>/dev/null)" != "$size" ]; then
  echo "making a $size MiB target..."
  rm -rf transplant && mkdir -p transplant
  perl -e '
    my $limit = $ARGV[0] * 1048576; my $n = 0; my $i = 0; my $marked = 0;
    open my $out, ">", "transplant/target.txt" or die;
    while ($n < $limit) {
      my $line = sprintf("line %09d of the target with some words in it", $i++);
      $line .= "." x (78 - length($line)) . "\r\n";
      if (!$marked && $n >= $limit / 2) {
        $line .= "<!-- old begin -->\r\n" . ("old block line\r\n" x 10) . "<!-- old end -->\r\n";
        $marked = 1;
      }
      print $out $line; $n += length($line);
    }
    open my $src, ">", "transplant/source.txt" or die;
    print $src "before\r\n<!-- block begin -->\r\n", ("new block line\r\n" x 10),
               "<!-- block end -->\r\nafter\r\n";' "$size"
  echo "$size" > transplant/size
fi
printf '%s\n' '[txt_content_replace_txt]' '<!-- block begin -->' '<!-- block end -->' \
  'transplant\source.txt' '<!-- old begin -->' '<!-- old end -->' 'transplant\dst.txt' \
  > transplant/script.tmb

# Every run starts from the same target, its copy made before the clock starts, and
# without the previous run's output: tamblo's is its scratch file too.
fresh="rm -f transplant/out.txt transplant/copy.txt drives/c/temp/new/temp.txt;
  cp transplant/target.txt transplant/dst.txt"
bench t tamblo "$size" MiB/s "$tamblo transplant/script.tmb < /dev/null > /dev/null" "$fresh"
bench t perl "$size" MiB/s "perl -e '
  open my \$s, \"<\", \"transplant/source.txt\" or die; my \$block = \"\";
  while (<\$s>) { last if /<!-- block begin -->/ }
  while (<\$s>) { last if /<!-- block end -->/; \$block .= \$_ }
  open my \$t, \"<\", \"transplant/dst.txt\" or die;
  open my \$o, \">\", \"transplant/out.txt\" or die;
  while (<\$t>) { print \$o \$_; last if /<!-- old begin -->/ }
  print \$o \$block;
  while (<\$t>) { if (/<!-- old end -->/) { print \$o \$_; last } }
  print \$o \$_ while <\$t>;'" "$fresh"
bench t cp "$size" MiB/s "cp transplant/dst.txt transplant/copy.txt" "$fresh"
bench t perl-i "$size" MiB/s "perl -i -ne '
  BEGIN { open my \$s, \"<\", \"transplant/source.txt\" or die;
    while (<\$s>) { last if /<!-- block begin -->/ }
    while (<\$s>) { last if /<!-- block end -->/; \$block .= \$_ } }
  if (\$skip) { next unless /<!-- old end -->/; \$skip = 0 }
  print; if (!\$done && /<!-- old begin -->/) { print \$block; \$skip = \$done = 1 }
  ' transplant/dst.txt" "$fresh"
bench t cp+mv "$size" MiB/s "cp transplant/dst.txt transplant/copy.txt &&
  mv transplant/copy.txt transplant/dst.txt" "$fresh"
bench t rm "$size" MiB/s "rm transplant/dst.txt" "$fresh"

goal t cp 0.5 "at least 0.5x cp (cp time / tamblo time)"
goal t perl 5 "at least 5x perl (perl time / tamblo time)"
goal - rss 16 "peak RSS of tamblo under 16 MiB"
summary
