#!/bin/sh
# The program folder lies on a full disk (a small tmpfs filled up): every
# save says so and nothing that would throw the program away goes ahead.
#   full_disk.sh TUNDRIX
set -u
. "$(dirname "$0")/faults_common.sh"

mount_namespace

mkdir "$work/documents"
cat >"$work/script" <<'SCRIPT'
line CLS
line 0 PRINTLINE "KEEP ME"
line NEW
line LOAD GAME
screen
line CLS
line SAVE GAME
line LIST
idle
line EXIT
screen
line EXIT
line PRINTLINE "NEVER TYPED"
SCRIPT

# shellcheck disable=SC2016  # expanded by the inner shell
$namespace sh -c '
  mount -t tmpfs -o size=64k tundrix-full "$1" || exit 3
  mkdir "$1/Tundrix Basic"
  printf "PRINTLINE \"GAME\"\r\n" >"$1/Tundrix Basic/GAME.TundrixBasic.txt"
  dd if=/dev/zero of="$1/filler" bs=4k 2>/dev/null
  exec "$2" --headless "$3" --documents "$1" --seed 1
' full "$work/documents" "$tundrix" "$work/script" >"$work/actual" 2>"$work/errors"
status=$?
[ $status -eq 3 ] && skip "a tmpfs cannot be mounted here"
[ $status -eq 0 ] || fail "tundrix ended with status $status: $(cat "$work/errors")"
check_output full_disk
echo "full disk test passed"
