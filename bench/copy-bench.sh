#!/bin/sh
# Pattern copy and block transplant against the tools people would use instead, side by
# side on the same machine and files:
#   (a) "*.txt > *.bak" over 10,000 files of 4 KiB
#   (b) a block of lines transplanted into the middle of a 100 MiB file
# Prints each tool's median wall time, throughput, peak RSS and the ratio of each peer's
# time to tamblo's (above 1: tamblo is faster), then one line per goal.
#
#   bench/copy-bench.sh [path/to/tamblo]     (BENCH_DIR, BENCH_RUNS to tune)
set -eu
default_runs=10  # quick jobs: more runs steady the medians
. "$(dirname "$0")/lib.sh"

need perl:perl sed:sed python3:python3 mcp:mmv hyperfine:hyperfine /usr/bin/time:time
need_tamblo
mkdir -p "$dir" && cd "$dir"
export TAMBLO_DRIVES="$dir/drives"

make_copy_files
printf '[copy_file]\ncopy\\src\ncopy\\out\n*.txt > *.bak\n' > copy/script.tmb
cat > copy/loop.py << 'PY'
import os, shutil, sys
src, dst = sys.argv[1], sys.argv[2]
for name in os.listdir(src):
    if name.endswith(".txt"):
        shutil.copyfile(os.path.join(src, name), os.path.join(dst, name[:-4] + ".bak"))
PY

if [ ! -f block/done ]; then
  echo "making a 100 MiB file..."
  rm -rf block && mkdir -p block
  perl -e 'my $line = "some text of the file, about eighty bytes long, line after line......\n";
    my $half = int(50 * 1048576 / length $line);
    open my $o, ">", "block/target.txt" or die;
    print $o $line x $half, "// begin block\n", "old line\n" x 10, "// end block\n", $line x $half;
    open my $s, ">", "block/source.txt" or die;
    print $s "header\n// begin block\n", "new line of the block\n" x 10, "// end block\nfooter\n";'
  touch block/done
fi
printf '[txt_content_replace_txt]\n// begin block\n// end block\nblock\\source.txt\n// begin block\n// end block\nblock\\target.txt\n' > block/script.tmb
sed -n '/begin block/,/end block/{//!p}' block/source.txt > block/lines.txt

copies="rm -rf copy/out && mkdir copy/out"
bench a tamblo 10000 files/s "$tamblo copy/script.tmb < /dev/null > /dev/null" "$copies"
bench a mcp 10000 files/s "mcp 'copy/src/*.txt' 'copy/out/#1.bak' > /dev/null" "$copies"
bench a python3 10000 files/s "python3 copy/loop.py copy/src copy/out" "$copies"
bench a sh+cp 10000 files/s "for f in copy/src/*.txt; do b=\${f##*/}; cp \"\$f\" \"copy/out/\${b%.txt}.bak\"; done" "$copies"
bench a cp-r 10000 files/s "rm -rf copy/out && cp -r copy/src copy/out" "$copies"

outs="rm -f block/out.txt"
bench b tamblo 100 MiB/s "$tamblo block/script.tmb < /dev/null > /dev/null" "$outs"
bench b perl 100 MiB/s "perl -ne 'BEGIN { open my \$f, \"<\", \"block/lines.txt\" or die; local \$/; \$b = <\$f> } if (/begin block/) { print; print \$b; \$skip = 1; next } \$skip = 0 if /end block/; print unless \$skip' block/target.txt > block/out.txt" "$outs"
bench b sed 100 MiB/s "sed -e '/begin block/,/end block/{//!d}' -e '/begin block/r block/lines.txt' block/target.txt > block/out.txt" "$outs"
bench b cp 100 MiB/s "cp block/target.txt block/out.txt" "$outs"

goal a mcp 1 "(a) faster than mcp"
goal a cp-r 1 "(a) at least 1.0x of cp -r"
goal b perl 1 "(b) faster than perl"
goal - rss 16 "peak RSS of tamblo under 16 MiB"
summary
