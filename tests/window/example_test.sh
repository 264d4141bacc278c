#!/bin/sh
# An example program in the real window under a virtual X server: LOAD and
# RUN the times-table quiz full screen, compare the screen with the headless
# picture of the same input while the quiz waits for the first answer,
# answer it, compare again, then stop the quiz with Escape and EXIT.
#   example_test.sh TUNDRIX
# Exits 77 (skipped) when the X tools are missing.
set -u

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"
examples="$(cd "$(dirname "$0")/../../examples" && pwd)" || exit 1
# The window and the headless reference each get a documents folder of their
# own, with the quiz in it.
for place in window reference; do
  mkdir -p "$work/$place/Tundrix Basic"
  cp "$examples/TABLES.TundrixBasic.txt" "$work/$place/Tundrix Basic/" || exit 1
done

# same_as_headless NAME SCRIPT: runs SCRIPT headless, ending with a picture
# NAME.png, and waits until the display shows the same picture.
same_as_headless() {
  printf '%s\nscreenshot %s\n' "$2" "$work/$1.png" >"$work/$1.script"
  "$tundrix" --headless "$work/$1.script" --documents "$work/reference" --seed 1 >/dev/null ||
    fail "the headless reference $1 did not run"
  display_shows "$work/$1.png" 40
}

wait_for_server

"$tundrix" --documents "$work/window" --seed 1 &
pid=$!
wait_for_window
type_line "load tables"
type_line "run"
same_as_headless question 'line LOAD TABLES
line RUN
tick 150'

# The first question is 2 X 11.
type_line "22"
same_as_headless answered 'line LOAD TABLES
line RUN
tick 150
line 22
tick 60'

press Escape
type_line "exit"
wait_for_exit "EXIT"

echo "window example test passed"
