#!/bin/sh
# The arrow keys of the real keyboard move the basket of the star-catching
# game in the window, which reads them with KEYHELD at every tick. On the
# title nothing else moves, so the whole screen must equal the headless
# picture once Right has been held long enough to bring the basket to the
# right edge, and again after Left with Space held too brings it to the left
# edge. In the game the stars fall with the window's own clock, so only the
# row of text cells of the basket's rim is compared, with a cell's worth of
# pixels for a star passing through it: Right with Space, then Left alone.
# Escape stops the game and the close button ends the program.
#   catch_test.sh TUNDRIX DRIVER
# Exits 77 (skipped) when the X tools or the driver are missing.
set -u

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"
give_example CATCH
# The basket's top rows, y 150 to 153, are in text row 18 (y 146 to 153).
basket_row=18
# Held for as many ticks as the basket needs to cross the whole screen at 3
# pixels a tick, and then some.
to_the_right='hold RIGHT
tick 120
release RIGHT'
to_the_left_hurrying='hold LEFT
hold SPACE
tick 120
release SPACE
release LEFT'
to_the_left='hold LEFT
tick 120
release LEFT'

started=$(date +%s)
start_window
wait_for_start
type_line "load catch"
type_line "run"
display_shows title "tick 30"

headless_picture title-right "$to_the_right"
drive press Right until-match "$work/title-right.png" 0
session_add "$to_the_right"
headless_picture title-left "$to_the_left_hurrying"
drive press Left+space until-match "$work/title-left.png" 0
session_add "$to_the_left_hurrying"

# Both pictures of the game are made before it starts: its stars fall while
# the test waits. Some 60 ticks after Enter the basket is at the right edge
# and no star is low enough for its row; some 170 ticks after, at the left
# edge, the first star has just gone by.
in_game_right="key ENTER
hold RIGHT
hold SPACE
tick 60
release SPACE
release RIGHT"
headless_picture game-right "$in_game_right"
headless_picture game-left "$in_game_right
$to_the_left"
press_key Return ENTER
drive press Right+space until-match "$work/game-right.png" $cell_pixels $basket_row $basket_row
drive press Left until-match "$work/game-left.png" $cell_pixels $basket_row $basket_row

drive press Escape until-change $cell_pixels
close_window
wait_for_exit "the close button"
echo "catch window test passed in $(($(date +%s) - started)) s"
