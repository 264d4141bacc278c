#!/bin/sh
# A program file named on the command line: loaded at start-up as LOAD loads
# a file, with LOAD's message; its name remembered for a bare SAVE only when
# LOAD could take it; --run runs it at once; a file that cannot be read gives
# LOAD's message and the machine goes on.
#   start_file.sh TUNDRIX
set -u
. "$(dirname "$0")/e2e_common.sh"
mkdir "$work/folder"

printf 'printline "hello"   \r\nvarone = 5\r\n' >"$work/GAME.TundrixBasic.txt"
printf 'PRINTLINE "FROM A TXT FILE"\n' >"$work/my game.txt"
mkfifo "$work/PIPE.TundrixBasic.txt"
awk 'BEGIN { for (i = 0; i < 10000; i++) print "VARONE = 1" }' >"$work/LONG.TundrixBasic.txt"

# OPTIONS FILE SCRIPT ROWS...: the script's lines are parted by '|'; each
# row is a grep pattern the screen must show after the script.
check() {
  options=$1
  file=$2
  script=$3
  shift 3
  # shellcheck disable=SC2086 # the options are words
  printf '%s\n' "$script" | tr '|' '\n' |
    timeout 60 "$tundrix" --headless - --documents "$work/documents" --seed 1 $options "$file" \
      >"$work/out" 2>"$work/errors"
  status=$?
  [ "$status" -eq 0 ] || { fail "$options $file: status $status: $(cat "$work/errors")"; return; }
  for row in "$@"; do
    grep -q -- "$row" "$work/out" || fail "$options $file: no row '$row' on the screen:
$(cat "$work/out")"
  done
}

check "" "$work/GAME.TundrixBasic.txt" "line SAVE|screen" \
  "^GAME LOADED\. 2 LINES\. *$" "^GAME SAVED\. 2 LINES\. *$"
saved="$work/documents/Tundrix Basic/GAME.TundrixBasic.txt"
[ "$(cat "$saved" 2>/dev/null)" = "$(printf 'PRINTLINE "HELLO"\r\nVARONE = 5\r')" ] ||
  fail "SAVE after the start-up load wrote: $(cat "$saved" 2>/dev/null)"

check --run "$work/GAME.TundrixBasic.txt" "idle|screen" "^RUNNING\.\.\. *$" "^HELLO *$" "^EDITOR READY\. *$"
check "" "$work/my game.txt" "line SAVE|screen" "^MY GAME\.TXT LOADED\. 1 LINES\. *$" "^FILENAME NEEDED\. *$"
check --run "$work/missing.TundrixBasic.txt" "tick 5|screen" "^MISSING LOADING ERROR\. *$"
check --run "$work/folder" "tick 5|screen" "^FOLDER LOADING ERROR\. *$"
check "" "$work/PIPE.TundrixBasic.txt" "tick 5|screen" "^PIPE LOADING ERROR\. *$"
check "" "$work/LONG.TundrixBasic.txt" "line SAVE|screen" "^LONG LOADED\. 9999 LINES\. *$" \
  "^ONLY THE FIRST 9999 LINES WERE LOADED\. *$" "^FILENAME NEEDED\. *$"
check -- "$work/GAME.TundrixBasic.txt" "screen" "^GAME LOADED\. 2 LINES\. *$"

[ "$failures" -eq 0 ]
