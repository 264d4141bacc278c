#!/bin/sh
# Checks the exit status of argument lines that need no window, and that a
# bad argument explains itself on standard error.
#   command_line.sh TUNDRIX
set -u
. "$(dirname "$0")/e2e_common.sh"

# STATUS HINT ARGUMENTS: HINT is "hint" when standard error must point to
# --help. No argument contains a space; @ stands for the work folder.
while read -r want hint arguments; do
  arguments=$(printf '%s\n' "$arguments" | sed "s|@|$work|g")
  # shellcheck disable=SC2086
  "$tundrix" $arguments </dev/null >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne "$want" ]; then
    fail "tundrix $arguments: status $status, wanted $want; stderr: $(cat "$work/err")"
  elif [ "$hint" = hint ] && ! grep -q -- '--help' "$work/err"; then
    fail "tundrix $arguments: no hint of --help on stderr"
  elif [ "$want" -ne 0 ] && [ -s "$work/out" ]; then
    fail "tundrix $arguments: printed on standard output: $(cat "$work/out")"
  fi
done <<'TABLE'
0 -    --help
0 -    --version
2 -    --listing @/program.txt
2 hint --bogus
2 hint one two
2 hint --run
2 hint --run --run @/x
2 hint --listing @/x @/y
2 hint --help @/x
2 hint --version --run
2 hint --window --fullscreen
2 hint --fullscreen --scale 2
2 hint --headless
2 hint --headless --seed 1
2 hint --scale 3
2 hint --headless /dev/null --scale 3
2 hint --window --scale 0
2 hint --window --scale 17
2 hint --window --scale x
2 hint --window --scale 2 --scale 3
2 hint --mute --mute
2 hint --mute --headless /dev/null
2 hint --listing @/x --mute
2 hint --window --headless /dev/null
2 hint --headless /dev/null --listing x
2 hint --help --version
2 hint --help --seed 1
2 hint --seed -1 --headless /dev/null
2 hint --seed 1x --headless /dev/null
2 hint --seed
2 hint --documents
2 -    --headless @/missing.script
0 -    --headless /dev/null --documents @
0 -    --headless /dev/null --documents @ --seed 4294967295
0 -    --seed 18446744073709551617 --documents @ --headless /dev/null
0 -    --headless /dev/null --documents @ @/missing.TundrixBasic.txt
0 -    --headless /dev/null --documents @ --run -- --odd
TABLE

version=$("$tundrix" --version)
case "$version" in
  "Tundrix Basic "[0-9]*) ;;
  *) fail "tundrix --version: printed '$version'" ;;
esac

lines=$(printf 'screen\n' | "$tundrix" --headless - --documents "$work" | wc -l)
[ "$lines" -eq 22 ] || fail "tundrix --headless -: printed $lines lines for one screen, wanted 22"

[ "$failures" -eq 0 ]
