#!/bin/bash
# Devices, FIFOs and links to them are never read as sources nor replaced as targets, by
# any section, in a run or a check: the entry fails at once ("not a regular file"), and
# the special file is still what it was. A run never waits on a FIFO.
set -euo pipefail
tamblo=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TAMBLO_DRIVES="$work/drives"
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p drives/d/in drives/d/out drives/c
printf 'a\n<!-- b -->\nblock\n<!-- e -->\n' > drives/d/in/a.txt
mkfifo drives/d/in/pipe.txt drives/d/out/pipe.txt
ln -s "$work/drives/d/out/pipe.txt" drives/d/out/link.txt
specials="drives/d/in/pipe.txt drives/d/out/pipe.txt"
if [ "$(id -u)" = 0 ]; then
  # A device of our own: the same kind as /dev/null, which a fault here must never touch.
  mknod drives/d/out/device.txt c 1 3
  ln -s "$work/drives/d/out/device.txt" drives/d/out/device-link.txt
  specials="$specials drives/d/out/device.txt"
  devices="device.txt device-link.txt"
else
  echo "not root: no device nodes made, FIFOs and links only"
  devices=""
fi

replace() { printf '[txt_content_replace]\na\nb\nd:\\%s\nd:\\%s\n%s\n' "$1" "$2" "$3"; }
transplant() {
  printf '[txt_content_replace_txt]\n<!-- b -->\n<!-- e -->\nd:\\%s\n<!-- b -->\n<!-- e -->\nd:\\%s\n' \
    "$1" "$2"
}
copy() { printf '[copy_file]\nd:\\in\nd:\\out\n%s > %s\n' "$1" "$2"; }

# Each case: its name, the function and arguments that write its script, and what the
# check says of it (nothing to look for when empty).
names=() scripts=() said=()
add() { names+=("$1"); scripts+=("$2"); said+=("$3"); }
add "replace from a FIFO" "replace in out pipe.txt" 'open d:\in\pipe.txt failed: not a regular file'
add "transplant from a FIFO" 'transplant in\\pipe.txt in\\a.txt' 'open d:\in\pipe.txt failed: not a regular file'
add "transplant into a FIFO" 'transplant in\\a.txt out\\pipe.txt' 'open d:\out\pipe.txt failed: not a regular file'
add "transplant into a link to a FIFO" 'transplant in\\a.txt out\\link.txt' 'open d:\out\link.txt failed: not a regular file'
add "copy onto a link to a FIFO" "copy a.txt link.txt" 'Access is denied.'
for name in pipe.txt link.txt $devices; do
  # The source a.txt replaced into out under the special file's name.
  add "replace into $name" "replace_into $name" 'not a regular file'
done
replace_into() { printf '[txt_content_replace]\na\nb\nd:\\in\nd:\\out\n%s\n' "$1"; }
ln -sf a.txt drives/d/in/link.txt
ln -sf a.txt drives/d/in/device.txt
ln -sf a.txt drives/d/in/device-link.txt

sums() { for f in $specials; do stat -c '%n %F %t %T' "$f"; done; }
before=$(sums)
tried=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  eval "${scripts[$i]}" > s.tmb
  for mode in run check; do
    args=(s.tmb)
    [ $mode = check ] && args=(--check s.tmb)
    status=0
    timeout 20 "$tamblo" "${args[@]}" < /dev/null > out.txt 2>&1 || status=$?
    [ "$status" = 1 ] || fail "$name ($mode): exit status $status: $(cat out.txt)"
    if [ $mode = check ]; then
      grep -qF "${said[$i]}" out.txt || fail "$name (check): $(cat out.txt)"
    fi
    tried=$((tried + 1))
  done
done
[ "$(sums)" = "$before" ] || fail "a special file changed: $(sums)"
echo "$tried runs and checks against FIFOs, devices and links to them: all refused, none changed"

# The scratch files are never written through a link planted in their place: the link is
# replaced and what it points at stays. A FIFO there is refused, not waited on.
printf 'outside\n' > outside.txt
mkdir -p drives/c/temp/old
rm -f drives/c/temp/old/myCopyTemp.txt
ln -s "$work/outside.txt" drives/c/temp/old/myCopyTemp.txt
copy a.txt a.bak > s.tmb
timeout 20 "$tamblo" s.tmb < /dev/null > out.txt 2>&1 || fail "copy beside a planted link: $(cat out.txt)"
[ "$(cat outside.txt)" = outside ] || fail "the listing wrote through a planted link"
[ -f drives/c/temp/old/myCopyTemp.txt ] && [ ! -L drives/c/temp/old/myCopyTemp.txt ] ||
  fail "the planted link is still there"
rm drives/c/temp/old/myCopyTemp.txt
mkfifo drives/c/temp/old/myCopyTemp.txt
status=0
timeout 20 "$tamblo" s.tmb < /dev/null > out.txt 2>&1 || status=$?
[ "$status" = 1 ] || fail "a FIFO as the list file: exit status $status: $(cat out.txt)"
[ -p drives/c/temp/old/myCopyTemp.txt ] || fail "the FIFO planted as the list file was removed"
echo "scratch files: a planted link replaced, a planted FIFO refused"
