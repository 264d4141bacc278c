#!/bin/sh
# The real window under a virtual X server: start full screen, type a
# command, compare the screen with the headless picture of the same input,
# take the picture to the clipboard with Print Screen (the same picture as
# the headless one and the display), EXIT; then a plain window of scale 2
# that a SIGTERM closes.
#   window_test.sh TUNDRIX DRIVER
# Exits 77 (skipped) when the X tools or the driver are missing.
set -u

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

# --- full screen
start_window
wait_for_start
type_line "delete 9"
display_shows command "tick 3"

drive press Print until-clipboard
timeout $deadline xclip -selection clipboard -t TARGETS -o >"$work/targets" ||
  fail "the clipboard's owner gave no list of targets within $deadline s"
grep -qx 'image/png' "$work/targets" || fail "the clipboard offers no image/png: $(tr '\n' ' ' <"$work/targets")"
timeout $deadline xclip -selection clipboard -t image/png -o >"$work/clipboard.png" ||
  fail "the clipboard image could not be read within $deadline s"
size=$(identify -format '%wx%h' "$work/clipboard.png")
[ "$size" = 1280x720 ] || fail "the clipboard image is $size, not 1280x720"
difference=$(differing_pixels "$work/clipboard.png" "$work/command.png")
[ "${difference:-999999}" -le $cell_pixels ] ||
  fail "the clipboard image differs from the headless picture in $difference pixels"
drive wait-match "$work/clipboard.png" $cell_pixels

type_line exit
wait_for_exit "EXIT"

# --- a window of scale 2, closed by SIGTERM
start_window --window --scale 2
drive window-size "Tundrix Basic" >"$work/size"
size=$(cat "$work/size")
[ "$size" = 640x360 ] || fail "the window is $size, not 640x360"
kill -TERM "$pid"
wait_for_exit "SIGTERM"

echo "window tests passed"
