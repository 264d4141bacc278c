#!/bin/sh
# The window closed while the editor is open: the autosave holds the program
# with the edits made in the editor, as every close saves it, even with a
# question open in the title bar; lines are saved without the spaces typed
# at their ends.
#   edit_close_autosave.sh TUNDRIX
set -u
. "$(dirname "$0")/e2e_common.sh"

cat >"$work/close.script" <<'SCRIPT'
line 0 PRINTLINE "ONE"
line 1 PRINTLINE "TWO"
line EDIT 1
key ENTER
key UP
type   rem inserted
hold CTRL
key END
release CTRL
key END
type  + "!"   
hold CTRL
key F
release CTRL
type TW
close
screen
SCRIPT

run_headless close.script
if [ -s "$work/actual" ]; then
  echo "FAIL: the script went on after the close and printed:"
  cat "$work/actual"
  exit 1
fi

autosave="$work/documents/Tundrix Basic/AUTOSAVE.TundrixBasic.txt"
printf 'PRINTLINE "ONE"\r\nREM INSERTED\r\nPRINTLINE "TWO" + "!"\r\n' >"$work/wanted"
if ! cmp -s "$work/wanted" "$autosave"; then
  echo "FAIL: the autosave does not hold the edited program (- wanted, + saved; ^M is a CR)"
  diff -u "$work/wanted" "$autosave" | tail -n +3 | cat -v
  exit 1
fi
