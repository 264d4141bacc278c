#!/bin/sh
# A save cut short leaves its temporary file beside the program; start-up
# removes those older than ten minutes and nothing else.
#   leftovers.sh TUNDRIX
set -u
. "$(dirname "$0")/faults_common.sh"

folder="$work/documents/Tundrix Basic"
mkdir -p "$folder"
for name in .GAME.TundrixBasic.txt.a1B2c3.part .DATA.txt.zzzzzz.part; do
  printf 'half a sav' >"$folder/$name"
  touch -d '11 minutes ago' "$folder/$name"
done
# Young ones may belong to a save going on now; the others are not ours.
printf 'being saved' >"$folder/.NEW.TundrixBasic.txt.q9q9q9.part"
touch -d '9 minutes ago' "$folder/.NEW.TundrixBasic.txt.q9q9q9.part"
for name in GAME.part .hidden NOTES.txt; do
  printf 'keep' >"$folder/$name"
  touch -d '1 day ago' "$folder/$name"
done
mkdir "$folder/.OLD.part"
touch -d '1 day ago' "$folder/.OLD.part"

: >"$work/script"
"$tundrix" --headless "$work/script" --documents "$work/documents" >"$work/out" 2>&1 ||
  fail "tundrix ended with status $?: $(cat "$work/out")"
left=$(cd "$folder" && LC_ALL=C ls -A | tr '\n' ' ')
[ "$left" = ".NEW.TundrixBasic.txt.q9q9q9.part .OLD.part .hidden GAME.part NOTES.txt " ] ||
  fail "the program folder holds: $left"
echo "leftover test passed"
