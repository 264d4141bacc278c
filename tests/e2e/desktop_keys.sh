#!/bin/sh
# The desktop's keys in the headless machine, as in the window: F8 writes the
# picture shown into Screenshots/ (the same PNG as the script's screenshot),
# F9 starts and stops a GIF in Recordings/ (frames of the pictures shown),
# names from the local time, a second F8 in the same second gets " 2"; a
# file in the way of a folder is told on standard error and nothing else
# happens. A running program sees none of F8, F9, F10 and F11.
#   desktop_keys.sh TUNDRIX
set -u
. "$(dirname "$0")/e2e_common.sh"
need_imagemagick identify compare convert
folder="$work/documents/Tundrix Basic"

play() {
  "$tundrix" --headless "$work/$1.script" --documents "$work/documents" --seed 1 >"$work/$1.out" 2>"$work/$1.errors"
  status=$?
  [ "$status" -eq 0 ] || fail "$1: status $status: $(cat "$work/$1.errors")"
}

# A program that prints the code of the first key it reads: the A pressed
# after F8, F9, F10 and F11.
cat >"$work/keys.script" <<SCRIPT
line 0 REPEAT
line 1 INPUTCODE
line 2 CODE = RESULT
line 3 UNTIL CODE
line 4 PRINTLINE CODE
line RUN
tick 5
screenshot $work/before.png
key F8
key F8
key F10
key F11
key F9
tick 20
key A
idle 200
key F9
screen
SCRIPT
play keys

shots=$(ls "$folder"/Screenshots/*.png 2>/dev/null | wc -l)
[ "$shots" -eq 2 ] || fail "two F8 wrote $shots screenshots"
for shot in "$folder"/Screenshots/*.png; do
  case "$(basename "$shot")" in
    [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\ [0-9][0-9].[0-9][0-9].[0-9][0-9].png) ;;
    [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\ [0-9][0-9].[0-9][0-9].[0-9][0-9]\ 2.png) ;;
    *) fail "a screenshot is named '$(basename "$shot")'" ;;
  esac
  difference=$(compare -metric AE "$shot" "$work/before.png" null: 2>&1)
  [ "$difference" = 0 ] || fail "a screenshot differs from the picture shown in $difference pixels"
done

gifs=$(ls "$folder"/Recordings/*.gif 2>/dev/null)
[ "$(printf '%s\n' "$gifs" | grep -c .)" -eq 1 ] || fail "F9 twice left: $(ls "$folder/Recordings" 2>&1)"
if [ -f "$gifs" ]; then
  convert "$gifs" -coalesce "$work/frame-%04d.png" || fail "the recording does not decode"
  convert "$work/before.png" -sample 640x360 "$work/before-gif.png"
  first=$(ls "$work"/frame-*.png | head -n 1)
  [ "$(identify -format '%wx%h' "$first")" = 640x360 ] || fail "the recording is not 640x360"
  difference=$(compare -metric AE "$first" "$work/before-gif.png" null: 2>&1)
  [ "$difference" = 0 ] || fail "the first frame differs from the picture shown in $difference pixels"
fi

grep -q '^65 *$' "$work/keys.out" || fail "the program's first key was not the A: $(cat "$work/keys.out")"

# A file where the folder should be: told, and the machine goes on.
rm -rf "$folder/Screenshots"
: >"$folder/Screenshots"
printf 'key F8\nline PRINTLINE 7\nscreen\n' >"$work/blocked.script"
play blocked
grep -q 'screenshot not saved' "$work/blocked.errors" ||
  fail "a blocked screenshot was not told: $(cat "$work/blocked.errors")"

[ "$failures" -eq 0 ]
