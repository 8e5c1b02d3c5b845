#!/bin/sh
# A replacement whose target fills the disk halfway must leave the old target whole and
# no temporary behind. Needs a small file system: a tmpfs in a private mount namespace.
set -eu
tamblo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! unshare -m true 2>/dev/null; then
  echo "skipped: no private mount namespace here (needs root)"
  exit 77
fi

unshare -m sh -eu -c '
  tamblo=$1
  cd "$2"
  mkdir full src
  mount -t tmpfs -o size=64k tmpfs full
  mkdir full/dst
  printf "old target\r\n" > full/dst/a.txt
  i=0
  while [ $i -lt 4000 ]; do echo "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"; i=$((i+1)); done > src/a.txt
  printf "[txt_content_replace]\na\nb\nsrc\nfull\\\\dst\na.txt\n" > script.tmb
  status=0
  "$tamblo" script.tmb < /dev/null > out.txt || status=$?
  cat out.txt
  [ "$status" = 1 ] || { echo "FAIL: exit status $status, expected 1"; exit 1; }
  grep -q "^src.a.txt write full.dst.a.txt failed.\$" out.txt || { echo "FAIL: no write failure reported"; exit 1; }
  [ "$(cat full/dst/a.txt)" = "$(printf "old target\r")" ] || { echo "FAIL: old target lost"; exit 1; }
  [ "$(ls -A full/dst)" = a.txt ] || { echo "FAIL: left behind: $(ls -A full/dst)"; exit 1; }
  echo "old target kept, no temporary left"
' sh "$tamblo" "$work"
