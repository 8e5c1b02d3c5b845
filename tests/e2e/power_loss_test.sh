#!/bin/bash
# Power losses on a loop-mounted ext4 image, made by shutting the file system down with
# nothing more written (EXT4_IOC_SHUTDOWN, the journal not flushed), then mounting it
# again:
#   - after a run that exited 0, every target holds its new content;
#   - a run with --fsync (or TAMBLO_FSYNC=1) cut off halfway leaves each target old or
#     new, never empty;
#   - a run whose file system fails before the closing sync fails (exit 1) and says so.
# Needs root, loop devices and a private mount namespace; skipped (77) without them.
#
#   power_loss_test.sh TAMBLO SHUT_DOWN_FS [TRIALS]     (trials of each, default 3)
set -euo pipefail
tamblo=$(realpath "$1")
shut_down=$(realpath "$2")
trials=${3:-3}

skip() {
  echo "skipped: $*"
  exit 77
}
if [ -z "${POWER_LOSS_NAMESPACE:-}" ]; then
  [ "$(id -u)" = 0 ] || skip "needs root to mount an ext4 image"
  command -v mkfs.ext4 > /dev/null || skip "no mkfs.ext4 (Debian package e2fsprogs)"
  unshare -m true 2> /dev/null || skip "no private mount namespace here"
  # The mounts go with the namespace, also when the test is killed.
  POWER_LOSS_NAMESPACE=1 exec unshare -m "$0" "$@"
fi

work=$(mktemp -d)
trap 'umount "$work/mnt" 2> /dev/null || true; rm -rf "$work"' EXIT
cd "$work"
export TAMBLO_DRIVES="$work/drives"
unset COMSPEC
mkdir mnt
truncate -s 64M image
mkfs.ext4 -q -F image
mount -o loop image mnt 2> /dev/null || skip "loop devices or mounts are not allowed here"
umount mnt

# Sources: small files with names a shell would trip on, and one large enough to be
# shared out to both cores.
mkdir src
names=("a b.txt" "-dash.txt" "it's.txt" "ü.txt")
for i in $(seq 1 150); do names+=("f$i.txt"); done
for name in "${names[@]}"; do
  awk -v n="$name" 'BEGIN { for (l = 0; l < 60; l++) print "line " l " of " n " with foo in it" }' \
    > "src/$name"
done
names+=(big.txt)
awk 'BEGIN { for (l = 0; l < 100000; l++) print "big line " l " foo foo" }' > src/big.txt

# The script of trial $1 into directory $2: each target replaced, and each file copied.
script() {
  printf '[txt_content_replace]\nfoo\nnew %s\nsrc\n%s\\dst\n' "$1" "$2"
  printf '%s\n' "${names[@]}"
  printf '[copy_file]\nsrc\n%s\\cp\n*.txt > *.bak\n' "$2"
}

# Targets as a trial begins under $1: every other one exists with old content, the rest
# are new; a copy is always new.
old_targets() {
  rm -rf "$1/dst" "$1/cp"
  mkdir -p "$1/dst" "$1/cp"
  local i=0
  for name in "${names[@]}"; do
    [ $((i++ % 2)) = 0 ] && printf 'old %s\r\n' "$name" > "$1/dst/$name"
  done
  return 0
}

# A trial's start: the old targets on disk, and beside them in ref/ what the run makes.
prepare() {
  mount -o loop image mnt
  old_targets mnt
  sync -f mnt
  old_targets ref
  script "$1" ref > ref.tmb
  "$tamblo" ref.tmb < /dev/null > /dev/null
  script "$1" mnt > run.tmb
}

# The power comes back.
remount() {
  umount mnt
  mount -o loop image mnt
}

checked=0 failures=0
report() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# After a complete run, every target is the new one.
for trial in $(seq 1 "$trials"); do
  prepare "$trial"
  status=0
  "$tamblo" run.tmb < /dev/null > out.txt 2>&1 || status=$?
  "$shut_down" mnt
  [ "$status" = 0 ] || { report "run $trial: exit status $status"; cat out.txt; }
  remount
  for target in ref/dst/* ref/cp/*; do
    checked=$((checked + 1))
    cmp -s "$target" "mnt/${target#ref/}" || report "run $trial: ${target#ref/} is not the new one"
  done
  umount mnt
done
echo "after exit 0: $trials trials, $checked targets checked, $failures failures"
complete_failures=$failures

# Cut off halfway, with --fsync or TAMBLO_FSYNC=1: old or new. What the run has put in place meanwhile is
# committed to the journal by an fsync of another file, as any program's might.
checked=0 failures=0 halfway=0 old=0 new=0
for trial in $(seq 1 "$trials"); do
  prepare "halfway $trial"
  # Every other trial asks by the environment, as the editor's runs do.
  if [ $((trial % 2)) = 1 ]; then
    "$tamblo" --fsync run.tmb < /dev/null > out.txt 2>&1 &
  else
    TAMBLO_FSYNC=1 "$tamblo" run.tmb < /dev/null > out.txt 2>&1 &
  fi
  run=$!
  # 40 of the new targets in place, or the run over.
  while [ "$(ls mnt/dst | wc -l)" -lt $((${#names[@]} / 2 + 40)) ] && kill -0 $run 2> /dev/null; do
    sleep 0.002
  done
  dd if=/dev/zero of=mnt/other bs=1 count=1 conv=fsync status=none
  "$shut_down" mnt
  status=0
  wait $run || status=$?
  [ "$status" = 0 ] || halfway=$((halfway + 1))
  remount
  i=0
  for name in "${names[@]}"; do
    checked=$((checked + 1))
    target=mnt/dst/$name
    if cmp -s "ref/dst/$name" "$target"; then
      new=$((new + 1))
    elif [ $((i % 2)) = 0 ] && printf 'old %s\r\n' "$name" | cmp -s - "$target"; then
      old=$((old + 1))
    elif [ $((i % 2)) = 1 ] && [ ! -e "$target" ]; then
      old=$((old + 1))
    else
      report "halfway $trial: dst/$name is neither old nor new ($(wc -c < "$target" 2> /dev/null || echo no) bytes)"
    fi
    i=$((i + 1))
  done
  umount mnt
done
echo "halfway with --fsync: $trials trials ($halfway cut off), $checked targets checked" \
  "($old old, $new new), $failures failures"

# The file system fails after the last entry: the closing sync says so, and the run fails.
mount -o loop image mnt
old_targets mnt
script sync mnt > run.tmb
printf '[system_command]\n"%s" mnt\n' "$shut_down" >> run.tmb
status=0
"$tamblo" run.tmb < /dev/null > out.txt 2>&1 || status=$?
umount mnt
sync_failure=0
if [ "$status" != 1 ] || ! grep -q '^sync mnt/\(dst\|cp\) failed: Input/output error$' out.txt; then
  echo "FAIL: a failing sync gave exit status $status and:"
  tail -3 out.txt
  sync_failure=1
fi
echo "a failing sync: exit status $status, $(grep -c '^sync ' out.txt || true) sync failure line"

[ $((complete_failures + failures + sync_failure)) = 0 ]
