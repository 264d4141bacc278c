#!/bin/sh
# Plays one example program headless and checks what it shows.
#   run_example.sh TUNDRIX NAME.script
# A fresh folder stands for the documents folder: examples/NAME.TundrixBasic.txt
# and every examples/*.bmp are copied into its "Tundrix Basic" folder, and the
# script (which LOADs and RUNs NAME) runs there with the random generator
# seeded with 1. Then:
#   - what the script's `screen` commands print must equal NAME.expected;
#   - every picture the script takes (`screenshot SHOT.png`, written in the
#     work folder) is sampled down to the 320 x 180 screen and must equal
#     SHOT.png beside the script, pixel for pixel;
#   - each line `SHOT.png X Y RRGGBB  (what it is)` of NAME.pixels, if there
#     is one, names a screen pixel and the colour it must have;
#   - each line of NAME.sound, if there is one, checks some ticks of a WAV
#     file the script wrote with `sound FILE.wav` (see check_sound.sh).
# REBASELINE=1 rewrites NAME.expected and the SHOT.png pictures from this run
# instead of comparing; NAME.pixels and NAME.sound are written by hand and
# always checked.
set -u

# shellcheck source=../compare_expected.sh
. "$(dirname "$0")/../compare_expected.sh"

begin_case example .script "$@"
script=$case_file
here=$(dirname "$script")
examples=$(cd "$here/../../examples" && pwd) || exit 1
name=$(basename "$script" .script)

folder="$work/documents/Tundrix Basic"
mkdir -p "$folder"
cp "$examples/$name.TundrixBasic.txt" "$folder/" || exit 1
for bitmap in "$examples"/*.bmp; do
  [ -f "$bitmap" ] && cp "$bitmap" "$folder/"
done

run_headless "$script"

failed=0
compare_expected "$expected" "$work/actual" "the output" || failed=1

# The pictures, one screen pixel per 4 x 4 block.
for shot in "$work"/*.png; do
  [ -f "$shot" ] || continue
  shot_name=$(basename "$shot")
  convert "$shot" -sample 320x180 "png24:$work/small-$shot_name" || {
    echo "FAIL: $shot_name could not be read"
    failed=1
    continue
  }
  golden="$here/$shot_name"
  if [ "${REBASELINE:-0}" = 1 ]; then
    cp "$work/small-$shot_name" "$golden" && echo "rewrote $golden"
    continue
  fi
  if [ ! -f "$golden" ]; then
    echo "FAIL: $golden is missing (REBASELINE=1 makes it)"
    failed=1
    continue
  fi
  differing=$(compare -metric AE "$golden" "$work/small-$shot_name" null: 2>&1)
  if [ "$differing" != 0 ]; then
    echo "FAIL: $shot_name differs from $golden in ${differing} screen pixels"
    failed=1
  fi
done

# The chosen pixels: screen pixel (X, Y) is the block at (4X, 4Y) of a picture.
if [ -f "$here/$name.pixels" ]; then
  while read -r shot x y colour what; do
    case "$shot" in '' | '#'*) continue ;; esac
    if [ ! -f "$work/$shot" ]; then
      echo "FAIL: the script took no picture $shot"
      failed=1
      continue
    fi
    actual=$(convert "$work/$shot" -format "%[hex:p{$((x * 4 + 1)),$((y * 4 + 1))}]" info:)
    if [ "$actual" != "$colour" ]; then
      echo "FAIL: $shot ($x, $y) is $actual, not $colour: $what"
      failed=1
    fi
  done <"$here/$name.pixels"
fi

if [ -f "$here/$name.sound" ]; then
  sh "$here/check_sound.sh" "$work" "$here/$name.sound" || failed=1
fi

exit $failed
