#!/bin/sh
# The README's pictures show what the machine shows today: each is made again
# by the headless machine from its script and compared pixel by pixel, and
# each is shown by the README. After a deliberate change to the screen,
# scripts/screenshots makes them again.
#   screenshots.sh TUNDRIX SOURCE
set -u
tundrix="$1"
source="$2"
pictures="$source/docs/screenshots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$pictures/make.sh" "$tundrix" "$work" || fail "the pictures could not be made"
count=0
for script in "$pictures"/*.script; do
  name="${script##*/}"
  name="${name%.script}.png"
  [ -f "$pictures/$name" ] || fail "docs/screenshots/$name is missing (scripts/screenshots makes it)"
  differ=$(compare -metric AE "$pictures/$name" "$work/$name" null: 2>&1)
  [ "$differ" = 0 ] || fail "docs/screenshots/$name differs from the machine's picture in $differ pixels" \
    "(scripts/screenshots makes it again)"
  grep -q "(docs/screenshots/$name)" "$source/README.md" || fail "the README does not show docs/screenshots/$name"
  count=$((count + 1))
done
for picture in "$pictures"/*.png; do
  [ -f "${picture%.png}.script" ] || fail "${picture##*/} has no script that makes it"
done
echo "PASS: $count pictures"
