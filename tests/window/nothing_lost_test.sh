#!/bin/sh
# Nothing lost, never frozen, in the real window: SIGHUP saves the program
# and ends with status 0; Escape stops a program whose every slice would run
# for minutes; the close button is refused once when the autosave cannot be
# written and leaves the second time.
#   nothing_lost_test.sh TUNDRIX DRIVER
# Exits 77 (skipped) when the X tools or the driver are missing.
set -u

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

# --- SIGHUP: the terminal that started the window closes
start_window
wait_for_start
type_line "0 cls"
kill -HUP "$pid"
wait_for_exit "SIGHUP"
[ "$(cat "$work/window/Tundrix Basic/AUTOSAVE.TundrixBasic.txt")" = "$(printf 'CLS\r')" ] ||
  fail "SIGHUP did not save the program"
# From here on the window finds its program folder made, so its banner has
# no newcomer's row: the references start from the same folder.
rm -rf "$work/reference"
cp -Rp "$work/window" "$work/reference"
reference_changed

# --- Escape inside a slice of 100,001 instructions that each copy (or loop
# over) an array of two million elements: minutes of work in one tick.
program='0 a = 0
1 array = a
2 range = 2000000
3 dim
4 b = 0
5 source = a
6 target = b
7 var = 100000
8 settiming
9 while true
10 arraycopy
11 endwhile'
start_window
wait_for_start
printf '%s\n' "$program" | while IFS= read -r line; do type_line "$line"; done
type_line run
# The same run in headless, where Escape is already held when the first
# slice would start: the picture of the editor once the program has ended.
{
  printf '%s\n' "$program" | sed 's/^/line /'
  printf 'type run\nhold ENTER\ntick\nhold ESC\nrelease ENTER\ntick\nrelease ESC\ntick 3\nscreenshot %s\n' \
    "$work/stopped.png"
} >"$work/stopped.script"
mkdir -p "$work/stopped/Tundrix Basic"
"$tundrix" --headless "$work/stopped.script" --documents "$work/stopped" --seed $seed >/dev/null ||
  fail "the headless reference of the stopped run did not run"
drive press Escape until-change $cell_pixels
# Row 17 says where Escape stopped the program: at its first line in the
# reference, inside the loop in the window.
drive wait-match-rows "$work/stopped.png" 0 16 $cell_pixels
drive wait-match-rows "$work/stopped.png" 18 21 $cell_pixels
kill -TERM "$pid"
wait_for_exit "SIGTERM"

# --- the close button, while the autosave fails (a folder holds its name)
for place in window reference; do
  rm -f "$work/$place/Tundrix Basic/AUTOSAVE.TundrixBasic.txt"
  mkdir -p "$work/$place/Tundrix Basic/AUTOSAVE.TundrixBasic.txt"
done
reference_changed
start_window
wait_for_start
type_line "0 cls"
close_window
display_shows refused "close"
kill -0 "$pid" 2>/dev/null || fail "the first close ended the program"
close_window
wait_for_exit "the second close"

echo "nothing-lost window tests passed"
