#!/bin/sh
# The window on a desktop with a window manager (openbox). A program file
# given with --run runs at once and names the window. F11 and Alt+Enter switch
# between full screen and a window, both ways, while it runs, and the picture
# stays what it was; the window resized to 1000x700 shows the picture scaled
# by 3 and centred on black. F8 writes the picture shown as a PNG; F9 twice
# records a GIF whose first and last frames are the pictures shown then.
# Alt+Enter at the command line switches without entering the line typed.
#   desktop_test.sh TUNDRIX DRIVER
# Exits 77 (skipped) when the X tools, openbox or the driver are missing.
set -u

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

folder="$work/window/Tundrix Basic"
program="$work/SPIN.TundrixBasic.txt"
# SCREENSHOW ends every slice, so that Escape stops the loop at its line in
# the window as in the headless reference.
printf 'CLS\nPRINTLINE "FULL SCREEN AND BACK"\nWHILE TRUE\nSCREENSHOW\nENDWHILE\n' >"$program"

# $work/NAME.png: the 1280x720 picture $2 scaled to WIDTHxHEIGHT $3 and
# centred on black in a window of $4.
scaled_picture() {
  convert "$work/$2.png" -sample "$3" -background black -gravity center -extent "$4" "$work/$1.png" ||
    fail "cannot scale $2.png"
}

# Holds KEYS until the display changes: the window goes or comes.
switch_with() {
  drive press "$1" until-change $cell_pixels
}

start_window_manager
reference_args="--run $program"
start_window --run "$program"
display_shows running "tick 10"
drive wait-title "Tundrix Basic - SPIN"
scaled_picture windowed running 960x540 960x540
scaled_picture resized running 960x540 1000x700

# --- both keys, both ways, while the program runs
for keys in F11 Alt_L+Return; do
  switch_with "$keys"
  drive wait-window-match "Tundrix Basic" "$work/windowed.png" $cell_pixels
  switch_with "$keys"
  drive wait-match "$work/running.png" $cell_pixels
done

# --- a window of any size: the largest whole scale that fits, centred
switch_with F11
drive resize-window "Tundrix Basic" 1000 700
drive wait-window-match "Tundrix Basic" "$work/resized.png" $cell_pixels

# --- F8: the picture at 1280x720, whatever the window's size
drive press F8 until-file "$folder/Screenshots/*.png"
for shot in "$folder"/Screenshots/*.png; do
  size=$(identify -format '%wx%h' "$shot")
  [ "$size" = 1280x720 ] || fail "the screenshot is $size, not 1280x720"
  difference=$(differing_pixels "$shot" "$work/running.png")
  [ "${difference:-999999}" -le $cell_pixels ] ||
    fail "the screenshot differs from the headless picture in $difference pixels"
done
switch_with F11
drive wait-match "$work/running.png" $cell_pixels

# --- F9 twice: a GIF from the running program to its end
drive press F9 until-title "Tundrix Basic - SPIN - REC"
# Until the notice has gone, its going would pass for the program's stop.
drive wait-match "$work/running.png" $cell_pixels
press_key Escape ESC
display_shows stopped "tick 10"
drive press F9 until-file "$folder/Recordings/*.gif"
gif=$(ls "$folder"/Recordings/*.gif)
convert "$gif" -coalesce "$work/frame-%04d.png" || fail "the recording does not decode"
frames=$(ls "$work"/frame-*.png | wc -l)
[ "$frames" -ge 2 ] || fail "the recording has $frames frames"
for frame in "$work"/frame-*.png; do
  size=$(identify -format '%wx%h' "$frame")
  [ "$size" = 640x360 ] || fail "a frame of the recording is $size, not 640x360"
done
scaled_picture running-gif running 640x360 640x360
scaled_picture stopped-gif stopped 640x360 640x360
# A cell at scale 2 is 256 pixels: the cursor may blink.
difference=$(differing_pixels "$(ls "$work"/frame-*.png | head -n 1)" "$work/running-gif.png")
[ "${difference:-999999}" -le 256 ] || fail "the first frame differs from the picture shown in $difference pixels"
difference=$(differing_pixels "$(ls "$work"/frame-*.png | tail -n 1)" "$work/stopped-gif.png")
[ "${difference:-999999}" -le 256 ] || fail "the last frame differs from the picture shown in $difference pixels"

# --- Alt+Enter at the command line: the line typed stays unentered
headless_picture typed "type LIST"
drive type LIST "$work/typed.png"
session_add "type LIST"
switch_with Alt_L+Return
switch_with Alt_L+Return
display_shows still_typed "tick 5"

press_key Return ENTER
display_shows listed "tick 20"
type_line exit
wait_for_exit "EXIT"

echo "desktop tests passed"
