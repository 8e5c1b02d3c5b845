#!/bin/sh
# The interpreter's own words in Simplified Chinese under LANGUAGE=zh_CN, from the
# catalogue beside the program (share/locale beside bin/), English without it; the
# console lines on standard output stay English byte for byte; and the catalogue has
# a translation for every text the sources mark.
#
#   tests/e2e/messages_test.sh path/to/tamblo path/to/sources
set -eu
tamblo=$(realpath "$1")
sources=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

[ -f "$(dirname "$tamblo")/../share/locale/zh_CN/LC_MESSAGES/tamblo.mo" ] ||
  { echo "no catalogue built (msgfmt missing)"; exit 77; }

# C.UTF-8 is in every glibc: under C or POSIX gettext heeds no LANGUAGE.
unset LC_ALL LANG
export LC_MESSAGES=C.UTF-8 TAMBLO_DRIVES="$work/drives" XDG_STATE_HOME="$work/state"
chinese() { LANGUAGE=zh_CN "$@"; }
english() { LANGUAGE= "$@"; }

# Options, the help and the missing-drive hint.
status=0
chinese "$tamblo" --frobnicate x.tmb >option.out 2>option.err || status=$?
[ "$status" = 2 ] || fail "unknown option: status $status"
[ ! -s option.out ] || fail "unknown option: standard output: $(cat option.out)"
[ "$(cat option.err)" = "tamblo: 未知选项 '--frobnicate'（见 tamblo --help）" ] ||
  fail "unknown option: $(cat option.err)"
chinese "$tamblo" --help | head -1 | grep -qx '用法：tamblo \[选项\]... 脚本' ||
  fail "help: $(chinese "$tamblo" --help | head -1)"
english "$tamblo" --help | head -1 | grep -qx 'Usage: tamblo \[OPTION\]... SCRIPT' ||
  fail "English help: $(english "$tamblo" --help | head -1)"

mkdir -p site drives/d
printf 'Acme 2025\r\n' > site/a.txt
cat > run.tmb <<'SCRIPT'
[txt_content_replace]
2025
2026
site
out
a.txt
[txt_content_replace]
2025
2026
site
q:\out
a.txt
SCRIPT
# A run says the same on standard output in either language; only standard error differs.
status=0
english "$tamblo" --no-pause run.tmb >english.out 2>english.err || status=$?
[ "$status" = 1 ] || fail "English run: status $status"
rm -rf out "$work/state"
status=0
chinese "$tamblo" --no-pause run.tmb >chinese.out 2>chinese.err || status=$?
[ "$status" = 1 ] || fail "Chinese run: status $status"
cmp -s english.out chinese.out || fail "standard output differs: $(diff english.out chinese.out)"
grep -q 'successed!' chinese.out || fail "no console line: $(cat chinese.out)"
grep -qx 'tamblo: drive Q: is not mapped; map it with: ln -s DIRECTORY .*/drives/q' english.err ||
  fail "English hint: $(cat english.err)"
grep -qx 'tamblo: 驱动器 Q: 没有映射；这样映射它：ln -s 目录 .*/drives/q' chinese.err ||
  fail "Chinese hint: $(cat chinese.err)"

# A copy of the program with no catalogue of ours beside it (a locale directory of
# others' only), nor in the system's directory, speaks English; given one beside it,
# Chinese.
mkdir -p alone/bin alone/share/locale/fr/LC_MESSAGES
: > alone/share/locale/fr/LC_MESSAGES/other.mo
cp "$tamblo" alone/bin/tamblo
chinese alone/bin/tamblo --frobnicate 2>&1 | grep -qx "tamblo: unknown option '--frobnicate' (see tamblo --help)" ||
  [ -f /usr/share/locale/zh_CN/LC_MESSAGES/tamblo.mo ] || fail "without a catalogue"
mkdir -p alone/share/locale/zh_CN/LC_MESSAGES
cp "$(dirname "$tamblo")/../share/locale/zh_CN/LC_MESSAGES/tamblo.mo" alone/share/locale/zh_CN/LC_MESSAGES/
chinese alone/bin/tamblo --frobnicate 2>&1 | grep -q '未知选项' || fail "catalogue beside the copy"

# Every text the sources hand to tr(), toTranslate() or trCount() has its translation.
if command -v xgettext >/dev/null && command -v msgcmp >/dev/null; then
  (cd "$sources" && xgettext --language=C++ --from-code=UTF-8 --keyword=tr --keyword=toTranslate \
    --keyword=trCount:1,2 -o "$work/tamblo.pot" interpreter/*.cpp platform/*.cpp)
  msgcmp "$sources/po/zh_CN.po" tamblo.pot || fail "texts without a translation"
  msgfmt --check --statistics -o /dev/null "$sources/po/zh_CN.po" 2>&1 | grep -q 'untranslated\|fuzzy' &&
    fail "untranslated or fuzzy entries in po/zh_CN.po"
fi
echo "messages fine"
