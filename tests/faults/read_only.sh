#!/bin/sh
# The program folder may be read but not written (a person without
# permission; the superuser runs tundrix as nobody for it): LOAD works, every
# save says why it failed, NEW keeps the program, RUN goes on.
#   read_only.sh TUNDRIX
set -u
. "$(dirname "$0")/faults_common.sh"

as_user=""
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null 2>&1 || skip "setpriv is missing"
  as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi

folder="$work/documents/Tundrix Basic"
mkdir -p "$folder"
printf 'PRINTLINE "GAME"\r\n' >"$folder/GAME.TundrixBasic.txt"
cat >"$work/script" <<'SCRIPT'
line CLS
line LOAD GAME
line 1 PRINTLINE "CHANGED"
line SAVE
line NEW
screen
line CLS
line RUN
idle
screen
SCRIPT
chmod 755 "$work" "$work/documents"
chmod 555 "$folder"
chmod 644 "$work/script"

(cd / && $as_user "$tundrix" --headless "$work/script" --documents "$work/documents" --seed 1) \
  >"$work/actual" 2>"$work/errors" || fail "tundrix ended with status $?: $(cat "$work/errors")"
check_output read_only
[ "$(cat "$folder/GAME.TundrixBasic.txt")" = "$(printf 'PRINTLINE "GAME"\r')" ] || fail "the program file changed"
[ "$(ls -A "$folder")" = GAME.TundrixBasic.txt ] || fail "the folder holds more than the program: $(ls -A "$folder")"
echo "read-only folder test passed"
