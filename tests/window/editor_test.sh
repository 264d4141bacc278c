#!/bin/sh
# The full-screen editor and the text clipboard in the real window, with
# real key presses and the X server's CLIPBOARD selection:
# - a program offered by xclip is pasted with Ctrl+V at the command line;
# - EDIT; a line is split, a new line typed key by key, copied out with
#   Ctrl+C (read back with xclip) and a line offered by xclip pasted with
#   Ctrl+V; a line with a character outside Latin-1 is refused with a
#   message in the title bar and changes nothing;
# - Escape, and LIST shows the edits;
# - at the command line a paste stops at a line outside Latin-1 with a
#   message, the lines before it entered; the close button saves them all.
# Each key is held until the display shows the headless picture after the
# same keys (in the editor, where no cursor blinks, to the pixel) and let go
# at once. The editor shows no sign of a key let go, so no key is pressed
# twice in a row there.
#   editor_test.sh TUNDRIX DRIVER
# Exits 77 (skipped) when the X tools or the driver are missing.
set -u

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

# --- the X clipboard, offered by an xclip that stays in the foreground
# until something else takes the selection (or it is stopped)

offering=
stop_offering() {
  if [ -n "$offering" ]; then
    kill "$offering" 2>/dev/null
    wait "$offering" 2>/dev/null
    offering=
  fi
}
trap 'stop_offering; rm -rf "$work"' EXIT

# offer_text FILE: the CLIPBOARD selection holds the bytes of FILE (UTF-8),
# once xclip -o reads them back.
offer_text() {
  stop_offering
  xclip -quiet -selection clipboard -i "$1" >/dev/null 2>&1 &
  offering=$!
  give_up=$(($(date +%s) + deadline))
  until timeout $deadline xclip -selection clipboard -o >"$work/offered" 2>/dev/null && cmp -s "$work/offered" "$1"; do
    [ "$(date +%s)" -gt $give_up ] && fail "xclip did not offer $1 within $deadline s"
    sleep 0.1
  done
}

# --- keys

# key_shows KEYS NAME LINES [TOLERANCE]: adds LINES (a headless script's
# lines for the same keys) to the session and holds KEYS (X keysym names
# joined by '+') until the display shows its picture, where TOLERANCE
# pixels (default 0) may differ: one cell's worth where the command line's
# cursor blinks.
key_shows() {
  session_add "$3"
  headless_picture "$2"
  drive press "$1" until-match "$work/$2.png" "${4:-0}"
}

# editor_type TEXT: types TEXT in the editor key by key (letters, digits
# and single spaces; no key twice in a row). The editor marks a line that
# reads wrong (`R`, `RE`) once the program has rested for a few ticks, which
# a slow window may or may not have done before it looks: each picture is
# the one after that rest, which the window reaches while the key is held
# and long before it repeats.
typed=0
editor_type() {
  rest=$1
  while [ -n "$rest" ]; do
    character=$(printf '%.1s' "$rest")
    rest=${rest#?}
    typed=$((typed + 1))
    case "$character" in
      ' ') key_shows space "typed$typed" "type  
tick 10" ;;
      *) key_shows "$(printf '%s' "$character" | tr '[:upper:]' '[:lower:]')" "typed$typed" "type $character
tick 10" ;;
    esac
  done
}

# paste_shows NAME [TOLERANCE]: Ctrl+V of the offered text (the session
# gets the same text with settextclip, from a copy of its own: every play
# of the session reads it again).
paste_shows() {
  cp "$work/offered" "$work/$1.clip" || fail "cannot copy the offered text"
  key_shows Control_L+v "$1" "settextclip $work/$1.clip
hold CTRL
key V
release CTRL" "${2:-0}"
}

# A picture made by a headless script of its own (a program that draws what
# a message looks like): picture_of NAME SCRIPT-LINES.
picture_of() {
  mkdir -p "$work/$1-documents"
  printf '%s\nscreenshot %s\n' "$2" "$work/$1.png" >"$work/$1.script"
  "$tundrix" --headless "$work/$1.script" --documents "$work/$1-documents" --seed $seed >/dev/null ||
    fail "the headless picture $1 did not run"
}

started=$(date +%s)
start_window
wait_for_start

# --- a program pasted at the command line
printf '0 printline "from the clipboard"\n1 printline "second"\n' >"$work/program.txt"
offer_text "$work/program.txt"
paste_shows pasted $cell_pixels

# --- the editor
type_line edit
display_shows editor
key_shows Down down "key DOWN"
key_shows Return split "key ENTER"
key_shows Up up "key UP"
editor_type "rem typed"

# Ctrl+C: the window takes the selection; xclip reads the line back.
session_add "hold CTRL
key C
release CTRL"
drive press Control_L+c until-clipboard
stop_offering
timeout $deadline xclip -selection clipboard -o >"$work/copied" ||
  fail "the copied line could not be read from the clipboard within $deadline s"
printf 'REM TYPED\n' | cmp -s - "$work/copied" || fail "Ctrl+C copied '$(cat "$work/copied")', not 'REM TYPED'"

key_shows Control_L+Home first "hold CTRL
key HOME
release CTRL"
printf 'rem pasted\r\n' >"$work/line.txt"
offer_text "$work/line.txt"
paste_shows pasted-line

# A line outside Latin-1 (the euro sign): only the title bar changes, to the
# message; the program does not (the next key's picture shows it).
printf '%s\n' '0 cls' '1 printline ""' '2 textcolor = colorblue' '3 backcolor = coloryellow' \
  '4 xone = 0' '5 yone = 0' '6 xtwo = 39' '7 ytwo = 0' '8 backcolorbox' '9 x = 0' '10 y = 0' \
  '11 text = "pasted line 1 is not latin-1."' '12 printxy' run >"$work/not-latin1.txt"
picture_of not-latin1 "settextclip $work/not-latin1.txt
hold CTRL
key V
release CTRL
idle"
printf 'rem \342\202\254 sign\n' >"$work/euro.txt"
offer_text "$work/euro.txt"
drive press Control_L+v until-match "$work/not-latin1.png" 0 0 0
key_shows End end "key END"

key_shows Escape left "key ESC" $cell_pixels
type_line list
display_shows listed idle

# --- a paste at the command line that stops at a line outside Latin-1
type_line cls
display_shows cleared "tick 3"
# What the refusal looks like: a program that prints its words as the
# command line does, from row 2.
printf '%s\n' '0 cls' '1 printline ""' '2 printline ""' \
  '3 printlinewrap "pasted line 2 has a character outside latin-1; it and the lines after it were not entered."' \
  run >"$work/refused.txt"
picture_of refused "settextclip $work/refused.txt
hold CTRL
key V
release CTRL
idle"
printf '4 rem caf\303\251\n5 rem \342\202\254\n6 rem never\n' >"$work/stopped.txt"
offer_text "$work/stopped.txt"
# The rows of the message: a blank one, three of text, a blank one.
drive press Control_L+v until-match "$work/refused.png" 0 1 5
# The row of the line entered before it, as the headless session enters it
# (the accented e as one Latin-1 byte).
printf '4 rem caf\351\n' >"$work/entered.txt"
session_add "settextclip $work/entered.txt
hold CTRL
key V
release CTRL"
headless_picture entered
drive wait-match-rows "$work/entered.png" 0 0 0

close_window
wait_for_exit "the close button"
autosave="$work/window/Tundrix Basic/AUTOSAVE.TundrixBasic.txt"
printf 'REM PASTED\r\nPRINTLINE "FROM THE CLIPBOARD"\r\nREM TYPED\r\nPRINTLINE "SECOND"\r\nREM CAF\351\r\n' \
  >"$work/saved"
cmp -s "$work/saved" "$autosave" ||
  fail "the autosave is not the edited program with the pasted line 4 (and not 5 or 6): $(cat -v "$autosave")"

echo "editor window tests passed in $(($(date +%s) - started)) s"
