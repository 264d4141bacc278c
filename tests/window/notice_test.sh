#!/bin/sh
# The notices the window draws over its picture, full screen (where the
# title is hidden): F8, F9, F10 and Print Screen each show one at the top of the
# picture, the file or clipboard picture they make never holds it, and it
# goes again; a screenshot that cannot be saved shows a notice with a second
# row (the reason) and writes nothing.
#   notice_test.sh TUNDRIX DRIVER
# Exits 77 (skipped) when the X tools or the driver are missing.
set -u

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

folder="$work/window/Tundrix Basic"
# The notice covers far more than the cursor's cell can change.
notice_pixels=$((4 * cell_pixels))

# Holds KEYS until a notice shows in the text rows FIRST to LAST: one row of
# text covers the rows 1 to 3 of the screen's, a second row reaches row 4.
press_until_notice() {
  drive press "$1" until-differ "$work/start.png" $notice_pixels "$2" "$3"
}

# The notice has gone: the display is the machine's picture again.
notice_gone() {
  drive wait-match "$work/start.png" $cell_pixels
}

# FILE holds the picture shown, scaled to its size: no notice in it.
holds_no_notice() {
  size=$(identify -format '%wx%h' "$1")
  convert "$work/start.png" -sample "$size" "$work/start-$size.png" || fail "cannot scale start.png"
  difference=$(differing_pixels "$1" "$work/start-$size.png")
  # A cell at the scale of FILE: the cursor may blink.
  cell=$(( ${size%x*} / 40 * ${size%x*} / 40 ))
  [ "${difference:-999999}" -le "$cell" ] || fail "$2 differs from the picture shown in $difference pixels"
}

start_window
wait_for_start

# --- F8: a notice over the picture, never in the screenshot
press_until_notice F8 1 3
shots=$(ls "$folder"/Screenshots/*.png 2>/dev/null | wc -l)
[ "$shots" -eq 1 ] || fail "F8 showed a notice and left $shots screenshots"
holds_no_notice "$folder"/Screenshots/*.png "the screenshot"
notice_gone

# --- Print Screen: a notice, never on the clipboard
press_until_notice Print 1 3
timeout $deadline xclip -selection clipboard -t image/png -o >"$work/clipboard.png" ||
  fail "the clipboard image could not be read within $deadline s"
holds_no_notice "$work/clipboard.png" "the clipboard picture"
notice_gone

# --- F9 twice: a notice at the start and at the end, none in the recording
press_until_notice F9 1 3
notice_gone
press_until_notice F9 1 3
gif=$(ls "$folder"/Recordings/*.gif 2>/dev/null)
[ -n "$gif" ] || fail "the second F9 showed a notice and saved no recording"
convert "$gif" -coalesce "$work/frame-%04d.png" || fail "the recording does not decode"
for frame in "$work"/frame-*.png; do holds_no_notice "$frame" "a frame of the recording"; done
notice_gone

# --- F10 twice: the sound muted, and back
press_until_notice F10 1 3
notice_gone
press_until_notice F10 1 3
notice_gone

# --- a screenshot that cannot be saved: the notice says why, on a row of its own
rm -r "$folder/Screenshots"
: >"$folder/Screenshots"
press_until_notice F8 4 4
[ -f "$folder/Screenshots" ] || fail "the file in the way of Screenshots/ was changed"
notice_gone

type_line exit
wait_for_exit "EXIT"

echo "notice tests passed"
