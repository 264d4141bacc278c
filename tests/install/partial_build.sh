#!/bin/sh
# `cmake --install` from a build that is not complete. From a build that lacks
# the icons it fails and puts nothing in place; after building the program
# alone (what scripts/run builds) it installs every file. The build's icons are
# moved aside meanwhile; they are made again by the build, or put back.
#   partial_build.sh BUILD SOURCE CMAKE
set -u
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=install_common.sh
. "$here/install_common.sh"
cmake="$3"

icons="$build/icons"
aside="$build/icons.aside"
[ -d "$icons" ] || skip "the build has no icons to move aside"
rm -rf "$aside"
mv "$icons" "$aside" || fail "cannot move $icons aside"
put_back() {
  if [ -d "$aside" ]; then
    rm -rf "$icons"
    mv "$aside" "$icons"
  fi
  rm -rf "$work"
}
trap put_back EXIT

# Without the icons: a failure that names what is missing, and no file copied.
empty="$work/empty"
if "$cmake" --install "$build" --prefix "$empty" >"$work/refused.log" 2>&1; then
  fail "cmake --install succeeded without the icons"
fi
# CMake wraps the message's lines.
tr -s ' \n' '  ' <"$work/refused.log" | grep -q 'has not been built; nothing is installed' || {
  cat "$work/refused.log"
  fail "cmake --install failed without saying what has not been built"
}
[ ! -e "$empty" ] || [ -z "$(files_under "$empty")" ] ||
  fail "cmake --install left files behind without the icons: $(files_under "$empty" | tr '\n' ' ')"

# The program alone built: the installation is complete, with the same icons.
"$cmake" --build "$build" --target tundrix >"$work/build.log" 2>&1 || {
  cat "$work/build.log"
  fail "building the target tundrix failed"
}
prefix="$work/prefix"
install_into "$cmake" "$prefix"
expected_files >"$work/expected"
files_under "$prefix" >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "after building tundrix alone the installation is not complete"
diff -r "$aside" "$icons" >/dev/null || fail "the icons made with tundrix are not the ones the full build made"
rm -rf "$aside"
echo "PASS: nothing installed from an incomplete build; $(wc -l <"$work/installed") files after building tundrix"
