#!/bin/sh
# The real window under a virtual X server: start full screen, type a
# command, compare the screen with the headless picture of the same input,
# take the picture to the clipboard with Print Screen, EXIT; then a plain
# window of scale 2 that a SIGTERM closes.
#   window_test.sh TUNDRIX
# Exits 77 (skipped) when the X tools are missing.
set -u

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"
mkdir "$work/documents"
wait_for_server

# --- full screen
"$tundrix" --documents "$work/documents" --seed 1 &
pid=$!
wait_for_window
type_line play

printf 'line play\ntick 3\nscreenshot %s\n' "$work/reference.png" >"$work/reference.script"
"$tundrix" --headless "$work/reference.script" --documents "$work/documents" --seed 1 ||
  fail "the headless reference did not run"
display_shows "$work/reference.png" 20

xdotool keydown Print
sleep 0.1
xdotool keyup Print
sleep 0.3
xclip -selection clipboard -t TARGETS -o | grep -qx 'image/png' || fail "the clipboard offers no image/png"
xclip -selection clipboard -t image/png -o >"$work/clipboard.png" || fail "the clipboard image could not be read"
[ "$(identify -format '%wx%h' "$work/clipboard.png")" = 1280x720 ] || fail "the clipboard image is not 1280x720"
difference=$(differing_pixels "$work/clipboard.png" "$work/reference.png")
[ "${difference:-999999}" -le $cursor_pixels ] ||
  fail "the clipboard image differs from the screen in $difference pixels"

type_line exit
wait_for_exit "EXIT"

# --- a window of scale 2, closed by SIGTERM
"$tundrix" --window --scale 2 --documents "$work/documents" --seed 1 &
pid=$!
wait_for_window
geometry=$(xdotool search --name "Tundrix Basic" getwindowgeometry | sed -n 's/.*Geometry: //p' | head -n 1)
[ "$geometry" = 640x360 ] || fail "the window is $geometry, not 640x360"
kill -TERM "$pid"
wait_for_exit "SIGTERM"

echo "window tests passed"
