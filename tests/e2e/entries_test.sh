#!/bin/sh
# tamblo --entries names every regular file under a directory as an entry line, leaves
# out (and names) what no entry line can hold, follows no link to a directory, and what
# it prints, appended to a script, replaces every file it named.
set -eu
tamblo=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

export TAMBLO_DRIVES="$work/drives"
site=drives/d/site
mkdir -p "$site/Sub Dir/deep" "$site/img" drives/d/out
for name in index.html Index.HTM "Sub Dir/ blank first.html" "Sub Dir/deep/z.HTML" \
  img/logo.png "[x].html" " lead.html" 'q"x.html' "back\\slash.html" "dots."; do
  printf 'old\n' > "$site/$name"
done
mkfifo "$site/fifo.html"
ln -s .. "$site/Sub Dir/up"
ln -s ../index.html "$site/img/linked.html"

"$tamblo" --entries 'D:\SITE' '*.html' '*.htm' > entries 2> errors ||
  fail "status $? for a readable directory"
printf '%s\n' 'img\linked.html' 'Index.HTM' 'index.html' 'Sub Dir\ blank first.html' \
  'Sub Dir\deep\z.HTML' > expected
cmp -s entries expected || { diff expected entries; fail "entries"; }
printf '%s\n' 'tamblo: left out, no entry line can name it: " lead.html"' \
  'tamblo: left out, no entry line can name it: "back\slash.html"' \
  'tamblo: left out, no entry line can name it: "q"x.html"' \
  'tamblo: left out, no entry line can name it: "[x].html"' > expected
cmp -s errors expected || { diff expected errors; fail "names left out"; }

# Without patterns every file, the picture too; what cannot be named is said again.
"$tamblo" --entries "$work/$site" 2> /dev/null | grep -qx 'img\\logo.png' || fail "no patterns"

# The lines go on to a script whose run replaces each file they name.
printf '[txt_content_replace]\nold\nnew\nd:\\site\nd:\\out\n' > script.tmb
cat entries >> script.tmb
"$tamblo" --no-pause script.tmb > /dev/null 2>&1 < /dev/null || fail "the script of the entries"
while IFS= read -r entry; do
  path=drives/d/out/$(printf '%s' "$entry" | tr '\\' /)
  [ "$(tr -d '\r' < "$path")" = new ] || fail "$entry not replaced"
done < entries

# Neither a missing directory nor a file is one to list.
for missing in 'd:\nowhere' 'd:\site\index.html'; do
  if "$tamblo" --entries "$missing" > out 2> errors; then fail "$missing listed"; fi
  [ ! -s out ] || fail "$missing printed entries"
  grep -q 'is no directory that can be read' errors || fail "$missing: $(cat errors)"
done
echo "entries: $(wc -l < entries) named, 4 left out"
