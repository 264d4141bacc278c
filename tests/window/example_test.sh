#!/bin/sh
# An example program in the real window under a virtual X server: LOAD and
# RUN the times-table quiz full screen, compare the screen with the headless
# picture of the same input while the quiz waits for the first answer,
# answer it, compare again, stop the quiz with Escape, compare the editor's
# screen (all but the row that says where it stopped), and EXIT.
#   example_test.sh TUNDRIX DRIVER
# Exits 77 (skipped) when the X tools or the driver are missing.
set -u

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"
give_example TABLES
# With this seed the first question is 2 X 9: an answer of two different
# digits (a key typed twice in a row is seen twice only where a cursor
# blinks, and the quiz's cursor stands still).
seed=2

start_window
wait_for_start
type_line "load tables"
type_line "run"
display_shows question "tick 150"
type_line "18"
# While the quiz runs no cursor blinks, so the picture must match exactly:
# the tolerance of a cell would let a picture through whose answer's `_` the
# quiz has yet to draw, and Escape would then stop it before it does.
session_add "tick 60"
headless_picture answered
drive wait-match "$work/answered.png" 0
press_key Escape ESC
# Row 0 names the line the quiz was at when Escape came, which depends on the
# moment: the quiz waits for a key in a loop. The rest must match.
session_add "tick 3"
headless_picture stopped
drive wait-match-rows "$work/stopped.png" 1 21 $cell_pixels
headless_picture typed "type exit"
drive type-line exit "$work/typed.png" 1 21
session_add "line exit"
wait_for_exit "EXIT"

echo "window example test passed"
