#!/bin/sh
# Every printable character of ASCII typed with real key presses, on a US
# and on a German keyboard layout: the window types what the layout puts on
# each key (Shift, AltGr, the dead keys of '^' and '`' with Space), as the
# headless machine's US keyboard types the same text. Quotes let go with
# their Shift in the same moment are typed each time. LIST shows the lines.
#   keys_test.sh TUNDRIX DRIVER
# Exits 77 (skipped) when the X tools, the driver or setxkbmap are missing.
set -u

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

command -v setxkbmap >/dev/null 2>&1 || { echo "SKIP: setxkbmap is missing (x11-xkb-utils)"; exit 77; }

# type_lines: the program lines holding every printable character; no
# character that only a dead key types comes after a space (Space is what
# composes it).
type_lines() {
  type_line '0 REM !"#$%&()*+,-./0123456789:;<=>?'
  type_line "1 REM @ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
  type_line '2 REM a`bcdefghijklmnopqrstuvwxyz{|}~'
  type_line "3 PRINTLINE \"SAID: 'HI'\" + \"\" + \"\""
}

started=$(date +%s)
start_window
wait_for_start

type_lines
type_line list
display_shows us-listed idle

type_line cls
display_shows cleared "tick 3"
# The X server goes back to its own layout when its last client leaves:
# the layout is set while the window is open.
setxkbmap de || fail "setxkbmap de failed"
setxkbmap -query | grep -q '^layout: *de$' || fail "the layout is not German: $(setxkbmap -query)"
type_lines
type_line list
display_shows de-listed idle
type_line run
# The tick that ends a run presents nothing: the next one shows EDITOR READY.
display_shows de-ran "idle
tick 3"

close_window
wait_for_exit "the close button"
echo "keys window tests passed in $(($(date +%s) - started)) s"
