#!/bin/sh
# Targets are written through symbolic links in the target tree. A check warns of every
# target that a link leads out of its drive directory, a dry run names it on standard
# error; neither warns of links that stay inside, of a drive that is itself a link, or of
# host paths. Neither touches the files outside; a run writes them through the links.
set -eu
tamblo=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p drives/d/site drives/d/copy drives/d/out elsewhere/dir site-e tmp
export TAMBLO_DRIVES="$work/drives" TMPDIR="$work/tmp"
printf 'x\n' > drives/d/site/a.txt
printf 'x\n' > drives/d/site/in.txt
printf 'x\n' > drives/d/site/h.txt
printf '<!-- b -->\nnew\n<!-- e -->\n' > drives/d/site/nav.html
printf 'c\n' > drives/d/copy/c.txt
printf 'v\n' > elsewhere/v.txt
printf 'keep\n<!-- b -->\nold\n<!-- e -->\n' > elsewhere/t.html
printf 'x\n' > site-e/b.txt
ln -s "$work/elsewhere/v.txt" drives/d/out/a.txt
ln -s "$work/elsewhere/t.html" drives/d/out/t.html
ln -s "$work/elsewhere/dir" drives/d/out/shared
ln -s ../site/in.txt drives/d/out/in.txt
ln -s "$work/site-e" drives/e
cat > script.tmb <<SCRIPT
[txt_content_replace]
x
y
d:\\site
d:\\out
a.txt
in.txt
a.txt
[txt_content_replace]
x
y
e:\\
e:\\new
b.txt
[copy_file]
d:\\copy
d:\\out\\shared
*.txt > *.bak
[txt_content_replace_txt]
<!-- b -->
<!-- e -->
d:\\site\\nav.html
<!-- b -->
<!-- e -->
d:\\out\\t.html
[txt_content_replace]
x
y
d:\\site
$work/elsewhere
h.txt
SCRIPT

snapshot() {
  (find drives elsewhere site-e -printf '%p %y %m %s %T@ %l\n' | sort &&
    find drives elsewhere site-e -type f -exec cksum {} + | sort)
}
before=$(snapshot)

"$tamblo" --check script.tmb > check.txt 2>&1 || fail "--check failed: $(cat check.txt)"
lf="has LF line ends, which the run writes as CR LF: to keep them, run with --keep-line-ends"
cat > expected.txt <<EXPECTED
script.tmb:6: warning: D:\\out\\a.txt links to $work/elsewhere/v.txt, outside drive D:
script.tmb:6: warning: d:\\site\\a.txt $lf
script.tmb:14: warning: e:\\\\b.txt $lf
script.tmb:18: warning: D:\\out\\shared\\c.bak links to $work/elsewhere/dir/c.bak, outside drive D:
script.tmb:20: warning: D:\\out\\t.html links to $work/elsewhere/t.html, outside drive D:
script.tmb:31: warning: d:\\site\\h.txt $lf
EXPECTED
diff expected.txt check.txt || fail "--check: warnings differ"
[ "$(snapshot)" = "$before" ] || fail "--check changed a tree"

"$tamblo" --diff script.tmb > diff.txt 2> err.txt || fail "--diff failed: $(cat diff.txt err.txt)"
# The dry run names the links alone: the other warnings are the check's.
grep 'links to' expected.txt | sed 's/^script.tmb:[0-9]*: /tamblo: /' > expected-err.txt
diff expected-err.txt err.txt || fail "--diff: standard error differs"
! grep -q 'warning' diff.txt || fail "--diff: a warning on standard output"
for header in 'd:\out\a.txt' 'd:\out\shared\c.bak' 'd:\out\t.html' 'e:\new\b.txt'; do
  grep -qxF "+++ b/$header" diff.txt || fail "--diff: no diff of $header"
done
grep -qx '3 files would change, 3 would be created, 0 commands not run.' diff.txt ||
  fail "--diff: summary: $(tail -n 1 diff.txt)"
[ "$(snapshot)" = "$before" ] || fail "--diff changed a tree"
[ -z "$(ls -A tmp)" ] || fail "staging area left: $(ls -A tmp)"
echo "check and dry run: 3 targets outside their drive named, outside files untouched"

# The run writes what the links point at and keeps the links.
"$tamblo" script.tmb < /dev/null > run.txt 2>&1 || fail "run failed: $(cat run.txt)"
[ -L drives/d/out/a.txt ] && [ -L drives/d/out/t.html ] || fail "run: a link was replaced"
grep -q '^y' elsewhere/v.txt || fail "run: v.txt not written through its link"
grep -q '^new' elsewhere/t.html || fail "run: t.html not written through its link"
[ -f elsewhere/dir/c.bak ] || fail "run: c.bak not copied through the linked directory"
echo "run: written through the links"
