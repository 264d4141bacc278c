#!/bin/sh
# A running program saves a bitmap on a full disk (a small tmpfs filled up):
# BITMAPSAVE gives RESULT 0 and the reason, the run goes on, and the bitmap
# saved before stays whole with no temporary file beside it.
#   full_disk_bitmap.sh TUNDRIX
set -u
. "$(dirname "$0")/faults_common.sh"

mount_namespace

mkdir "$work/documents"
cat >"$work/script" <<'SCRIPT'
line LOAD SNAP
line CLS
line RUN
idle
screen
line EXIT
line EXIT
SCRIPT

# shellcheck disable=SC2016  # expanded by the inner shell
$namespace sh -c '
  mount -t tmpfs -o size=64k tundrix-full "$1" || exit 3
  folder="$1/Tundrix Basic"
  mkdir "$folder"
  printf "SHOT = 0\r\nARRAY = SHOT\r\nSCREENCAPTURE\r\nFILENAME = \"OLD\"\r\nBITMAPSAVE\r\nWHY = TEXT\r\nPRINTLINE RESULT\r\nPRINTLINE WHY\r\nPRINTLINE \"GOES ON\"\r\n" >"$folder/SNAP.TundrixBasic.txt"
  printf "BM AN OLD PICTURE" >"$folder/OLD.bmp"
  dd if=/dev/zero of="$1/filler" bs=4k 2>/dev/null
  "$2" --headless "$3" --documents "$1" --seed 1 || exit 4
  [ "$(cat "$folder/OLD.bmp")" = "BM AN OLD PICTURE" ] || exit 5
  ls -a "$folder" | grep -q "\.part$" && exit 6
  exit 0
' full "$work/documents" "$tundrix" "$work/script" >"$work/actual" 2>"$work/errors"
status=$?
[ $status -eq 3 ] && skip "a tmpfs cannot be mounted here"
[ $status -eq 5 ] && fail "the bitmap saved before was changed"
[ $status -eq 6 ] && fail "a temporary file was left beside it"
[ $status -eq 0 ] || fail "tundrix ended with status $status: $(cat "$work/errors")"
check_output full_disk_bitmap
echo "full disk bitmap test passed"
