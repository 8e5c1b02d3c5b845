#!/bin/sh
# What ./setup installs and configures for each mode, on a machine that has nothing:
# the demo asks for the interpreter's packages alone (no Qt, no Free Pascal, no
# GoogleTest) and configures without the editor and the tests, then rewrites the
# example site; the test mode asks for the rest; the package mode for the editor and
# the package tools, and fails on a hint of the desktop entry. The package tools are
# stand-ins that record their arguments, and the demo runs the tamblo given; the build
# directory has blanks in its name.
#
#   tests/e2e/setup_modes_test.sh path/to/tamblo path/to/sources
set -eu
tamblo=$(realpath "$1")
sources=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/tools" "$work/tree"
cp "$sources/setup" "$work/tree/"
cp -r "$sources/examples" "$work/tree/"
rm -rf "$work/tree/examples/out"
for tool in dpkg-query apt-get cmake ctest dpkg-buildflags cpack lintian appstreamcli \
  desktop-file-validate; do
  cat > "$work/tools/$tool" <<TOOL
#!/bin/sh
echo "$tool \$*" >> "$work/calls"
case "$tool \$*" in
  "dpkg-query "*) exit 1 ;;
  "cmake --build "*) mkdir -p "\$2/bin" && ln -sf "$tamblo" "\$2/bin/tamblo" ;;
  "cpack "*) : > tamblo_1_amd64.deb ;;
  "desktop-file-validate "*) [ -z "\${HINT:-}" ] || echo "\$HINT" ;;
esac
TOOL
  chmod +x "$work/tools/$tool"
done

# setup_mode MODE: runs ./setup MODE; its output is in $work/out, its calls in $work/calls.
setup_mode() {
  : > "$work/calls"
  PATH="$work/tools:$PATH" TAMBLO_BUILD_DIR="$work/build dir $1" "$work/tree/setup" "$1" \
    > "$work/out" 2>&1 || fail "./setup $1 failed: $(cat "$work/out")"
}
installed() { grep '^apt-get install' "$work/calls" | sed 's/.*--no-install-recommends //'; }

setup_mode demo
[ "$(installed)" = "cmake ninja-build g++ libdtl-dev" ] || fail "demo installs: $(installed)"
grep -q '^cmake -S .* -DTAMBLO_BUILD_EDITOR=OFF -DTAMBLO_BUILD_TESTS=OFF' "$work/calls" ||
  fail "demo configures: $(grep '^cmake -S' "$work/calls")"
grep -q '^cmake --build .* --target tamblo$' "$work/calls" || fail "demo builds more than tamblo"
grep -q '^What changed' "$work/out" || fail "no changes shown: $(cat "$work/out")"
grep -q '^+  <title>Acme Widgets 2026</title>' "$work/out" || fail "demo output: $(cat "$work/out")"
[ -f "$work/tree/examples/out/robots.txt" ] || fail "the demo copied nothing"

setup_mode test
for package in cmake libdtl-dev gettext qt6-base-dev libchm-dev fp-utils googletest groff-base \
  xterm; do
  installed | tr ' ' '\n' | grep -qx "$package" || fail "test mode lacks $package: $(installed)"
done
grep -q '^cmake -S .* -DTAMBLO_BUILD_EDITOR=ON -DTAMBLO_BUILD_TESTS=ON' "$work/calls" ||
  fail "test mode configures: $(grep '^cmake -S' "$work/calls")"
grep -q '^ctest ' "$work/calls" || fail "test mode ran no tests"

setup_mode package
for package in cmake libdtl-dev gettext qt6-base-dev libchm-dev fp-utils dpkg-dev file lintian \
  appstream desktop-file-utils man-db; do
  installed | tr ' ' '\n' | grep -qx "$package" || fail "package mode lacks $package: $(installed)"
done
installed | tr ' ' '\n' | grep -qx googletest && fail "package mode installs googletest"
grep -q '^cmake -S .* -DCMAKE_INSTALL_PREFIX=/usr -DTAMBLO_BUILD_EDITOR=ON -DTAMBLO_BUILD_TESTS=OFF' \
  "$work/calls" || fail "package mode configures: $(grep '^cmake -S' "$work/calls")"
grep -q '^lintian --fail-on error,warning .*/tamblo_1_amd64.deb$' "$work/calls" ||
  fail "lintian: $(grep '^lintian' "$work/calls")"
# A hint on the desktop entry fails the packages, on standard error.
if HINT="hint: add a category" PATH="$work/tools:$PATH" TAMBLO_BUILD_DIR="$work/build dir package" \
  "$work/tree/setup" package > "$work/out" 2> "$work/err"; then
  fail "a desktop entry hint passed"
fi
grep -qx "hint: add a category" "$work/err" || fail "hint not shown: $(cat "$work/err")"

# Every mode but these three is refused.
if "$work/tree/setup" tests > "$work/out" 2>&1; then fail "./setup tests succeeded"; fi
grep -q '^usage: ./setup demo|test|package$' "$work/out" || fail "usage: $(cat "$work/out")"
echo "setup modes fine"
