#!/bin/sh
# The Debian package that `cpack -G DEB` makes: its fields, its dependencies
# (found by dpkg-shlibdeps from the libraries the program links), the same
# files as `cmake --install` with the manual page compressed and a Debian
# changelog added, and lintian's verdict.
#   debian_package.sh BUILD SOURCE CMAKE CPACK DEBIAN_VERSION
set -u
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=install_common.sh
. "$here/install_common.sh"
cmake="$3"
cpack="$4"
version="$5"

need dpkg-deb dpkg-shlibdeps dpkg lintian gzip
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  fail "cpack could not make the package"
}
deb="$work/package/tundrix_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/package")"

# The fields.
field() { dpkg-deb --field "$deb" "$1"; }
for expected in "Package tundrix" "Version $version" "Section education" "Priority optional"; do
  actual=$(field "${expected%% *}")
  [ "$actual" = "${expected#* }" ] || fail "${expected%% *} is '$actual', not '${expected#* }'"
done
for name in Maintainer Homepage Description; do
  [ -n "$(field "$name")" ] || fail "the package has no $name"
done
depends=$(field Depends)
for library in libsdl2-2.0-0 libpng16-16 libx11-6 libc6; do
  echo "$depends" | grep -qE "(^|, )$library( |,|$)" || fail "Depends ($depends) lacks $library"
done

# The files: those of `cmake --install`, the manual page compressed, and the
# Debian changelog; all owned by root.
install_into "$cmake" "$work/installed/usr"
files_under "$work/installed" | sed 's|^usr/share/man/man1/tundrix\.1$|&.gz|' >"$work/expected"
echo usr/share/doc/tundrix/changelog.Debian.gz >>"$work/expected"
LC_ALL=C sort -o "$work/expected" "$work/expected"
dpkg-deb --contents "$deb" >"$work/contents"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$work/contents" | LC_ALL=C sort >"$work/packaged"
diff -u "$work/expected" "$work/packaged" || fail "the package's files are not those of cmake --install"
others=$(awk '$2 != "root/root"' "$work/contents")
[ -z "$others" ] || fail "files not owned by root: $others"

# The changelog names this version; the manual page is the one installed.
dpkg-deb --extract "$deb" "$work/extracted"
doc="$work/extracted/usr/share/doc/tundrix"
head=$(gzip -dc "$doc/changelog.Debian.gz" | head -n 1)
[ "$head" = "tundrix ($version) unstable; urgency=medium" ] || fail "the changelog begins '$head'"
gzip -dc "$work/extracted/usr/share/man/man1/tundrix.1.gz" | cmp -s - "$work/installed/usr/share/man/man1/tundrix.1" ||
  fail "the packaged manual page is not the installed one"

# lintian: no error and no warning but the one every package that is not
# meant for Debian's archive gets (its first changelog entry closes no bug).
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log"
  fail "lintian found faults in the package"
}
echo "PASS: $(basename "$deb"), $(wc -l <"$work/packaged") files, Depends: $depends"
