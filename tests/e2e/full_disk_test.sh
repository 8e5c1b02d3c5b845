#!/bin/sh
# Writes that fill the disk halfway: a replacement must leave the old target whole, and a
# pattern copy, a transplant's copy-back and a listing must fail their entry (exit 1)
# instead of reporting success, with no temporary left behind. Needs small file systems:
# tmpfs mounts in a private mount namespace.
set -eu
tamblo=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! unshare -m true 2>/dev/null; then
  echo "skipped: no private mount namespace here (needs root)"
  exit 77
fi

unshare -m sh -eu -c '
  tamblo=$1
  cd "$2"
  fail() { echo "FAIL: $*"; cat out.txt; exit 1; }
  lines() { i=0; while [ $i -lt $1 ]; do echo "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"; i=$((i+1)); done; }
  # Runs a script; expects exit status 1 and a line of output matching $2.
  run() {
    status=0
    "$tamblo" "$1" < /dev/null > out.txt 2> err.txt || status=$?
    [ "$status" = 1 ] || fail "$1: exit status $status, expected 1"
    grep -q "$2" out.txt || { cat out.txt err.txt; fail "$1: no line matching: $2"; }
  }
  mkdir full src drives
  mount -t tmpfs -o size=64k tmpfs full
  export TAMBLO_DRIVES="$PWD/drives"

  # A replacement whose target does not fit.
  mkdir full/dst
  printf "old target\r\n" > full/dst/a.txt
  lines 4000 > src/a.txt
  printf "[txt_content_replace]\na\nb\nsrc\nfull\\\\dst\na.txt\n" > replace.tmb
  run replace.tmb "^src.a.txt write full.dst.a.txt failed.\$"
  [ "$(cat full/dst/a.txt)" = "$(printf "old target\r")" ] || fail "old target lost"
  [ "$(ls -A full/dst)" = a.txt ] || fail "left behind: $(ls -A full/dst)"
  # The same with line ends kept, the text read straight into the writer'"'"'s buffer.
  { lines 2000; echo x; lines 2000; } > src/k.txt
  printf "[txt_content_replace]\nx\ny\nsrc\nfull\\\\dst\nk.txt\n" > kept.tmb
  printf "old target\r\n" > full/dst/k.txt
  status=0
  "$tamblo" --keep-line-ends kept.tmb < /dev/null > out.txt 2> err.txt || status=$?
  [ "$status" = 1 ] || fail "kept.tmb: exit status $status, expected 1"
  grep -q "^src.k.txt write full.dst.k.txt failed.\$" out.txt || fail "kept.tmb: no failure"
  [ "$(cat full/dst/k.txt)" = "$(printf "old target\r")" ] || fail "old target lost (kept)"
  [ "$(ls -A full/dst | tr "\n" " ")" = "a.txt k.txt " ] || fail "left behind (kept): $(ls -A full/dst)"
  # The same for a source large enough to be shared out to both cores.
  yes aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa | head -n 60000 > src/big.txt
  printf "old target\r\n" > full/dst/big.txt
  printf "[txt_content_replace]\na\nb\nsrc\nfull\\\\dst\nbig.txt\n" > big.tmb
  run big.tmb "^src.big.txt write full.dst.big.txt failed.\$"
  [ "$(cat full/dst/big.txt)" = "$(printf "old target\r")" ] || fail "old target lost (large)"
  [ "$(ls -A full/dst | tr "\n" " ")" = "a.txt big.txt k.txt " ] ||
    fail "left behind (large): $(ls -A full/dst)"
  echo "replacement: old target kept, no temporary left"

  # A pattern copy that fills the disk: what was copied stays, the entry fails.
  rm -rf full/dst && mkdir full/dst src/many
  # Enough files to be copied on threads where there are workers.
  for n in $(seq 1 20); do lines 300 > src/many/f$n.txt; done
  printf "[copy_file]\nsrc\\\\many\nfull\\\\dst\n*.txt > *.bak\n[system_command]\necho not reached\n" > copy.tmb
  run copy.tmb "^copy src.many.f[0-9]*.txt to full.dst.f[0-9]*.bak failed: There is not enough space on the disk.\$"
  grep -q "not reached" out.txt && fail "the run went on after a failed copy"
  for f in full/dst/*; do cmp -s "$f" "src/many/$(basename "$f" .bak).txt" || fail "$f is not whole"; done
  [ -z "$(ls -A full/dst | grep -v "\.bak\$")" ] || fail "left behind: $(ls -A full/dst)"
  echo "pattern copy: failed on a full disk, $(ls full/dst | wc -l) whole copies kept"

  # A transplant whose copy-back does not fit.
  rm -rf full/dst && mkdir full/dst
  printf "head\r\n// begin\r\n// end\r\n" > full/dst/host.txt
  { echo "// begin"; lines 4000; echo "// end"; } > src/block.txt
  printf "[txt_content_replace_txt]\n// begin\n// end\nsrc\\\\block.txt\n// begin\n// end\nfull\\\\dst\\\\host.txt\n" > transplant.tmb
  run transplant.tmb "failed: There is not enough space on the disk.\$"
  [ "$(ls -A full/dst)" = host.txt ] || fail "left behind: $(ls -A full/dst)"
  [ "$(head -c 6 full/dst/host.txt)" = "$(printf "head\r\n")" ] || fail "host.txt changed"
  echo "transplant: copy-back failed on a full disk, target kept"

  # Drive c holds the target and the scratch file. A target that shares the scratch
  # file'"'"'s data needs no room for a copy of it; a scratch file that does not fit fails the
  # entry, and the target stays.
  mkdir -p drives/c
  mount -t tmpfs -o size=96k tmpfs drives/c
  mkdir drives/c/site
  printf "[txt_content_replace_txt]\n// begin\n// end\nsrc\\\\small.txt\n// begin\n// end\nc:\\\\site\\\\host.txt\n" > shared.tmb
  printf "// begin\r\nnew\r\n// end\r\n" > src/small.txt
  { printf "head\r\n// begin\r\n// end\r\n"; lines 850; } > drives/c/site/host.txt
  status=0
  "$tamblo" shared.tmb < /dev/null > out.txt 2>&1 || status=$?
  [ "$status" = 0 ] || fail "shared.tmb: exit status $status, expected 0"
  cmp -s drives/c/site/host.txt drives/c/temp/new/temp.txt || fail "target and scratch file differ"
  [ "$(sed -n 3p drives/c/site/host.txt)" = "$(printf "new\r")" ] || fail "no block in host.txt"
  [ "$(ls -A drives/c/site)" = host.txt ] || fail "left behind: $(ls -A drives/c/site)"
  # Before a command line the scratch file gets data of its own; without room for it the
  # entry fails and the command does not run.
  { printf "head\r\n// begin\r\n// end\r\n"; lines 850; } > drives/c/site/host.txt
  lines 700 > src/filler.txt
  { cat shared.tmb; printf "[copy_file]\nsrc\nc:\\\\site\nfiller.txt > filler.txt\n"
    printf "[system_command]\necho not reached\n"; } > command.tmb
  run command.tmb "^write c:.temp.new.temp.txt failed.\$"
  grep -q "not reached" out.txt && fail "the command ran"
  cmp -s drives/c/site/host.txt drives/c/temp/new/temp.txt || fail "target and scratch file differ"
  [ "$(ls -A drives/c/temp/new | grep -v "^myCopyTemp.txt\$")" = temp.txt ] ||
    fail "left behind: $(ls -A drives/c/temp/new)"
  rm drives/c/site/filler.txt
  { printf "head\r\n// begin\r\n// end\r\n"; lines 1300; } > drives/c/site/host.txt
  cp drives/c/site/host.txt host.before
  run shared.tmb "^write c:.temp.new.temp.txt failed.\$"
  cmp -s drives/c/site/host.txt host.before || fail "host.txt changed"
  [ "$(ls -A drives/c/site)" = host.txt ] || fail "left behind: $(ls -A drives/c/site)"
  umount drives/c
  echo "transplant: the target shares the scratch file'"'"'s data on a small drive; a scratch file, or its own copy before a command, that does not fit fails"

  # A listing cut short: drive c itself is full.
  mkdir -p drives/c src/names
  mount -t tmpfs -o size=64k tmpfs drives/c
  i=0; while [ $i -lt 3000 ]; do : > "src/names/a-name-long-enough-to-fill-the-list-$i.txt"; i=$((i+1)); done
  printf "[copy_file]\nsrc\\\\names\nsrc\\\\copies\n*.txt > *.bak\n" > listing.tmb
  mkdir src/copies
  run listing.tmb "^write c:.temp.old.myCopyTemp.txt failed: There is not enough space on the disk.\$"
  [ -z "$(ls -A src/copies)" ] || fail "copied from a list cut short: $(ls src/copies | wc -l) files"
  echo "listing: failed on a full drive c, nothing copied"

  # Files that fill the disk one after another: the run fails at the same entry with one
  # worker or many (files prepared ahead give their room back), keeping the same files.
  # The first source is found only by looking its name up, so a worker leaves it to the
  # run'"'"'s own thread.
  mkdir src/fill
  for n in $(seq 0 59); do lines 100 > src/fill/f$n.txt; done
  { printf "[txt_content_replace]\na\nb\nsrc\\\\fill\nfull\\\\fill\nF0.TXT\n"
    for n in $(seq 1 59); do echo "f$n.txt"; done; } > fill.tmb
  for jobs in 1 8 8 8; do
    rm -rf full/dst full/fill && mkdir full/fill
    status=0
    TAMBLO_JOBS=$jobs "$tamblo" fill.tmb < /dev/null > out.txt 2> err.txt || status=$?
    [ "$status" = 1 ] || fail "fill.tmb with $jobs workers: exit status $status, expected 1"
    ls -A full/fill > kept.txt
    if [ $jobs = 1 ]; then
      cp out.txt fill.one; cp kept.txt kept.one
    else
      cmp -s out.txt fill.one || fail "fill.tmb with $jobs workers: $(diff fill.one out.txt | head -4)"
      cmp -s kept.txt kept.one || fail "fill.tmb with $jobs workers kept other files"
    fi
  done
  echo "many files: the disk filled at entry $(grep -c successed fill.one) with one worker and with eight"

  # A dry run whose staging area fills up fails as the real run would, and leaves nothing.
  umount drives/c
  rm -rf full/dst && mkdir full/dst staging
  mount -t tmpfs -o size=64k tmpfs staging
  printf "[txt_content_replace]\na\nb\nsrc\nfull\\\\dst\na.txt\n" > replace.tmb
  status=0
  TMPDIR="$PWD/staging" "$tamblo" --diff replace.tmb < /dev/null > out.txt 2>&1 || status=$?
  [ "$status" = 1 ] || fail "--diff: exit status $status, expected 1"
  grep -q "^src.a.txt write full.dst.a.txt failed.\$" out.txt || fail "--diff: no failure line"
  [ -z "$(ls -A staging)" ] || fail "--diff left its staging area"
  [ -z "$(ls -A full/dst)" ] || fail "--diff wrote the target"
  echo "dry run: failed on a full staging area, nothing left"
' sh "$tamblo" "$work"
