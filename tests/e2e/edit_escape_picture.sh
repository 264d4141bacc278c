#!/bin/sh
# Escape puts the screen back pixel for pixel: a program leaves text and
# cells in several colours, EDIT is typed, the editor is used (typing,
# marking, Insert, a question in the title bar) and left. The picture after
# Escape is the picture before Enter was pressed on EDIT, but for the two
# cells where the cursor was and is (the cursor blinks); the editor's own
# picture must differ from it, or the check would prove nothing.
#   edit_escape_picture.sh TUNDRIX
# Exits 77 (skipped) when ImageMagick (compare, convert) is missing.
set -u
. "$(dirname "$0")/e2e_common.sh"
need_imagemagick compare convert

cat >"$work/escape.script" <<'SCRIPT'
line 0 CLS
line 1 TEXTCOLOR = COLORBLACK
line 2 BACKCOLOR = COLORPASTELGREEN
line 3 PRINTLINE "BLACK ON PASTEL GREEN"
line 4 TEXTCOLOR = COLORWHITE
line 5 BACKCOLOR = COLORRED
line 6 XONE = 10
line 7 YONE = 3
line 8 XTWO = 20
line 9 YTWO = 5
line 10 BACKCOLORBOX
line 11 TEXT = "#"
line 12 PRINTBOX
line RUN
idle
type EDIT
screen
screenshot before.png
enter
type ABC
hold SHIFT
key UP
release SHIFT
key INSERT
hold CTRL
key F
release CTRL
type AB
screenshot inside.png
key ESC
key ESC
screenshot after.png
SCRIPT

run_headless escape.script

# The row where EDIT was typed (from 0); a cell is 32 x 32 pixels, the text
# starts 8 pixels down.
row=$(grep -n '^EDIT' "$work/actual" | tail -n 1 | cut -d: -f1)
[ -n "$row" ] || { echo "FAIL: EDIT is not on the screen"; cat "$work/actual"; exit 1; }
row=$((row - 1))
cell() { # ROW COLUMN: the rectangle of the cell
  echo "rectangle $(($2 * 32)),$((8 + $1 * 32)) $(($2 * 32 + 31)),$((8 + $1 * 32 + 31))"
}
for picture in before after; do
  convert "$work/$picture.png" -fill black -draw "$(cell $row 4)" -draw "$(cell $((row + 1)) 0)" \
    "$work/$picture-masked.png" || exit 1
done

differing() {
  compare -metric AE "$1" "$2" null: 2>&1 | sed 's/[^0-9].*//'
}
changed=$(differing "$work/before-masked.png" "$work/after-masked.png")
if [ "${changed:-1}" != 0 ]; then
  echo "FAIL: after Escape $changed pixels differ from the picture before EDIT (outside the cursor's cells)"
  exit 1
fi
changed=$(differing "$work/before.png" "$work/inside.png")
if [ "${changed:-0}" -lt 100000 ]; then
  echo "FAIL: the editor's picture differs from the command line's in ${changed:-no} pixels only"
  exit 1
fi
