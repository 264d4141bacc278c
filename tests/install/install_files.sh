#!/bin/sh
# What `cmake --install` puts in place, checked with the desktop's own tools:
# exactly the expected files, a program that runs, a desktop entry, AppStream
# metadata and a MIME type that validate and name each other, icons of the
# sizes their folders say drawing the same pixels, a manual page that renders
# without warnings and tells every option, the guide and the examples.
#   install_files.sh BUILD SOURCE CMAKE VERSION
set -u
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=install_common.sh
. "$here/install_common.sh"
cmake="$3"
version="$4"

need desktop-file-validate appstreamcli update-mime-database identify convert compare groff man
prefix="$work/prefix"
install_into "$cmake" "$prefix"
share="$prefix/share"

# The files, exactly.
expected_files >"$work/expected"
files_under "$prefix" >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "the installed files are not the expected ones"
odd=$(cd "$prefix" && find . -type f ! -path ./bin/tundrix ! -perm 644)
[ -z "$odd" ] || fail "files that are not rw-r--r--: $odd"
[ -x "$prefix/bin/tundrix" ] || fail "bin/tundrix is not executable"

# The program runs.
actual=$("$prefix/bin/tundrix" --version) || fail "tundrix --version failed"
[ "$actual" = "Tundrix Basic $version" ] || fail "tundrix --version printed '$actual'"

# The desktop entry: valid without a hint, in one main category of the menu,
# and naming the program, the icon and the MIME type that are installed.
desktop="$share/applications/tundrix.desktop"
if ! desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || grep -qE 'error:|warning:|hint:' "$work/desktop.log"; then
  cat "$work/desktop.log"
  fail "desktop-file-validate found faults in the desktop entry"
fi
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = "tundrix %f" ] || fail "Exec is '$(key Exec)'"
[ "$(key Icon)" = tundrix ] || fail "Icon is '$(key Icon)'"
[ "$(key Terminal)" = false ] || fail "Terminal is '$(key Terminal)'"
main_categories=$(key Categories | tr ';' '\n' |
  grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')
[ "$main_categories" -eq 1 ] || fail "Categories ($(key Categories)) names $main_categories main categories, not one"
mime_type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/tundrix.xml")
[ "$(key MimeType)" = "$mime_type;" ] || fail "MimeType is '$(key MimeType)', the MIME type '$mime_type'"

# The AppStream metadata: valid on its own and in the installed tree (which
# checks its file name and its desktop entry), for this version.
metainfo="$share/metainfo/org.example.tundrix.metainfo.xml"
for check in "validate --no-net $metainfo" "validate-tree --no-net $prefix"; do
  # shellcheck disable=SC2086
  if ! appstreamcli $check >"$work/appstream.log" 2>&1 || grep -qE '^ *[EW]:' "$work/appstream.log"; then
    cat "$work/appstream.log"
    fail "appstreamcli $check found faults"
  fi
done
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
grep -q '<launchable type="desktop-id">tundrix.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch tundrix.desktop"
grep -q "<mediatype>$mime_type</mediatype>" "$metainfo" || fail "the metainfo does not provide $mime_type"

# The MIME type, compiled as the desktop compiles it: program files win over
# *.txt (weight 50) and are a kind of plain text.
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/tundrix.xml" "$work/mime/packages/"
update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || {
  cat "$work/mime.log"
  fail "update-mime-database refused the MIME type"
}
[ "$mime_type" = text/x-tundrix-basic ] || fail "the MIME type is '$mime_type'"
weight=$(sed -n 's/^\([0-9]*\):text\/x-tundrix-basic:\*\.tundrixbasic\.txt$/\1/p' "$work/mime/globs2")
[ "${weight:-0}" -gt 50 ] || fail "no glob *.TundrixBasic.txt above weight 50 in globs2"
grep -qx 'text/x-tundrix-basic text/plain' "$work/mime/subclasses" || fail "the MIME type is not a plain text"
if command -v xmllint >/dev/null 2>&1; then
  xmllint --noout "$share/mime/packages/tundrix.xml" "$metainfo" "$share/icons/hicolor/scalable/apps/tundrix.svg" ||
    fail "xmllint found the XML files ill-formed"
fi

# The icons: each PNG the size its folder says, and each the 16 x 16 one
# enlarged by a whole number and centred.
icons="$share/icons/hicolor"
small="$icons/16x16/apps/tundrix.png"
for size in 16 22 24 32 48 64 128 256; do
  icon="$icons/${size}x$size/apps/tundrix.png"
  actual=$(identify -format '%m %wx%h' "$icon") || fail "$icon cannot be read"
  [ "$actual" = "PNG ${size}x$size" ] || fail "$icon is $actual, not PNG ${size}x$size"
  scaled=$((size / 16 * 16))
  convert "$small" -scale "${scaled}x$scaled" -background none -gravity center -extent "${size}x$size" \
    "PNG32:$work/expected.png"
  differ=$(compare -metric AE "$work/expected.png" "$icon" null: 2>&1)
  [ "$differ" = 0 ] || fail "${size}x$size differs from the 16 x 16 icon enlarged in $differ pixels"
done
# The SVG draws the same pixels as the 16 x 16 PNG: its rectangles painted on
# a grid, against the PNG's pixels ("none" where transparent).
svg="$icons/scalable/apps/tundrix.svg"
grep -q 'viewBox="0 0 16 16"' "$svg" || fail "the SVG is not 16 x 16"
grep -q 'shape-rendering="crispEdges"' "$svg" || fail "the SVG is not drawn with crisp edges"
convert "$small" txt:- | awk 'NR > 1 {
  split($1, at, /[,:]/)
  colour = substr($3, 2, 6); alpha = substr($3, 8, 2)
  print at[1], at[2], (alpha == "00" ? "none" : tolower(colour))
}' | sort >"$work/png-pixels"
awk '
  /<path / {
    match($0, /fill="#[0-9a-fA-F]+"/); colour = tolower(substr($0, RSTART + 7, 6))
    match($0, / d="[^"]*"/); n = split(substr($0, RSTART + 4, RLENGTH - 5), part, / /)
    for (i = 1; i <= n; i++) {
      if (part[i] !~ /^M[0-9]+$/) continue
      x = substr(part[i], 2); rest = part[i + 1]
      split(rest, number, /[hvz]/); y = number[1]; width = number[2]
      for (k = 0; k < width; k++) grid[x + k, y] = colour
    }
  }
  END {
    for (y = 0; y < 16; y++) for (x = 0; x < 16; x++) print x, y, ((x, y) in grid ? grid[x, y] : "none")
  }' "$svg" | sort >"$work/svg-pixels"
diff "$work/png-pixels" "$work/svg-pixels" >/dev/null || {
  diff "$work/png-pixels" "$work/svg-pixels" | head -20
  fail "the SVG does not draw the pixels of the 16 x 16 icon"
}

# The manual page renders without a warning, and has an entry under OPTIONS
# for every option that `tundrix --help` lists.
page="$share/man/man1/tundrix.1"
warnings=$(groff -ww -man -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns about the manual page: $warnings"
"$prefix/bin/tundrix" --help | grep -oE -- '(^|[ |[])--?[a-z][a-z-]*' | sed 's/^[ |[]//' | sort -u >"$work/options"
[ -s "$work/options" ] || fail "tundrix --help lists no options"
awk '/^\.SH/ { options = ($2 == "OPTIONS") } options && tag { print } { tag = ($0 == ".TP") }' "$page" |
  sed 's/\\-/-/g' >"$work/entries"
while read -r option; do
  grep -qE -- "(^|[ ,])$option(\$|[ ,])" "$work/entries" || fail "the manual page has no entry for $option"
done <"$work/options"

# The guide, the overview with the pictures it shows, the examples and the
# license; every file the README links to is installed beside it.
for doc in README.md docs/LANGUAGE.md "$source"/docs/screenshots/*.png; do
  doc="${doc#"$source"/}"
  cmp -s "$source/$doc" "$share/doc/tundrix/$doc" || fail "share/doc/tundrix/$doc is not $doc"
done
for link in $(grep -oE '\]\((docs|examples)/[^)]*\)' "$source/README.md" | sed 's/^](//; s/)$//' | sort -u); do
  [ -e "$share/doc/tundrix/$link" ] || fail "the README links to $link, which is not installed beside it"
done
for example in "$source"/examples/*; do
  cmp -s "$example" "$share/doc/tundrix/examples/${example##*/}" || fail "example ${example##*/} differs"
done
copyright="$share/doc/tundrix/copyright"
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^ Permission is hereby granted, free of charge' "$copyright" || fail "the copyright file lacks the license"
echo "PASS: $(wc -l <"$work/installed") files installed and checked"
