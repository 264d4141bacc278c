#!/bin/sh
# SCREENCAPTURE and BITMAPSAVE in the headless machine: the bitmap a program
# saves of its screen is, pixel for pixel, the picture the machine shows (an
# outside reader, ImageMagick, decodes it), in graphics and in text mode;
# BITMAPLOAD and ARRAYDRAW of it put the same picture back on a cleared screen.
#   bitmap_save.sh TUNDRIX
set -u
. "$(dirname "$0")/e2e_common.sh"
need_imagemagick compare identify convert
folder="$work/documents/Tundrix Basic"

play() {
  "$tundrix" --headless "$work/$1.script" --documents "$work/documents" --seed 1 >"$work/$1.out" 2>"$work/$1.errors"
  status=$?
  [ "$status" -eq 0 ] || fail "$1: status $status: $(cat "$work/$1.errors")"
}

# same_picture BMP PNG WHAT: the screenshot is the picture as presented,
# each pixel four times as wide and high.
same_picture() {
  [ "$(identify -format '%wx%h' "$1")" = 320x180 ] || fail "$3: the bitmap is not 320x180"
  convert "$1" -sample "$(identify -format '%wx%h' "$2")!" "$work/$3-scaled.png"
  difference=$(compare -metric AE "$work/$3-scaled.png" "$2" null: 2>&1)
  [ "$difference" = 0 ] || fail "$3: the bitmap differs from the picture shown in $difference pixels"
}

# Graphics: boxes and text drawn; after a key the screen is saved, cleared,
# and the bitmap loaded and drawn back; the program then waits for Escape.
cat >"$work/graphics.script" <<SCRIPT
line 0 MODE = 1
line 1 SETMODE
line 2 TEXTCOLOR = COLORRED
line 3 XONE = 10
line 4 YONE = 20
line 5 XTWO = 200
line 6 YTWO = 90
line 7 COLORBOX
line 8 TEXTCOLOR = COLORCYAN
line 9 X = 37
line 10 Y = 41
line 11 PRINTXY "PICTURE"
line 12 REPEAT
line 13 INPUTCODE
line 14 UNTIL RESULT
line 15 SHOT = 0
line 16 ARRAY = SHOT
line 17 SCREENCAPTURE
line 18 FILENAME = "SHOT"
line 19 BITMAPSAVE
line 20 CLS
line 21 BACK = 0
line 22 ARRAY = BACK
line 23 BITMAPLOAD
line 24 X = 0
line 25 Y = 0
line 26 ARRAYDRAW
line 27 WHILE TRUE
line 28 ENDWHILE
line RUN
tick 30
screenshot $work/drawn.png
key A
tick 30
screenshot $work/drawnback.png
key ESC
idle
SCRIPT
play graphics
[ -f "$folder/SHOT.bmp" ] || fail "graphics: no SHOT.bmp: $(cat "$work/graphics.out")"
[ -f "$folder/SHOT.bmp" ] && same_picture "$folder/SHOT.bmp" "$work/drawn.png" "graphics"
difference=$(compare -metric AE "$work/drawnback.png" "$work/drawn.png" null: 2>&1)
[ "$difference" = 0 ] || fail "graphics: drawn back, the picture differs in $difference pixels"

# Text mode: the rows printed, in their colours, are in the bitmap as shown.
cat >"$work/text.script" <<SCRIPT
line 0 CLS
line 1 PRINTLINE "HELLO"
line 2 TEXTCOLOR = COLORGREEN
line 3 PRINTLINE "IN GREEN"
line 4 SHOT = 0
line 5 ARRAY = SHOT
line 6 SCREENCAPTURE
line 7 FILENAME = "TEXTSHOT"
line 8 BITMAPSAVE
line 9 WHILE TRUE
line 10 ENDWHILE
line RUN
tick 30
screenshot $work/text.png
key ESC
idle
SCRIPT
play text
[ -f "$folder/TEXTSHOT.bmp" ] || fail "text: no TEXTSHOT.bmp: $(cat "$work/text.out")"
[ -f "$folder/TEXTSHOT.bmp" ] && same_picture "$folder/TEXTSHOT.bmp" "$work/text.png" "text"

[ "$failures" -eq 0 ]
