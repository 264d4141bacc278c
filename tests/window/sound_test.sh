#!/bin/sh
# The window's sound through SDL's disk audio driver: a program that plays a
# note and a tune on two more voices, typed and run in the window, writes
# the samples the headless machine makes of the same session, in order,
# where the window's queue gave way only by silence or a cut. F10 mutes (the
# title says MUTED, the device plays silence, the machine sees no key) and
# unmutes; --mute starts muted; without an audio device the window runs
# silent after one warning. A key ends the program (where Escape stops
# it depends on the moment).
#   sound_test.sh TUNDRIX DRIVER   (TUNDRIX_SOUND_COMPARE: tundrix_sound_compare)
# Exits 77 (skipped) when the X tools, the driver or the comparer are missing.
set -u

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

compare_sound="${TUNDRIX_SOUND_COMPARE:-}"
[ -x "$compare_sound" ] || { echo "SKIP: tundrix_sound_compare was not built"; exit 77; }

disk="$work/disk.raw"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$disk" TUNDRIX_SOUND_REPORT=1
bytes_per_tick=1440
# The tune is 107 ticks long; the queue holds four more and the driver's
# file takes it in pieces of 4 KB.
tune_bytes=$((140 * bytes_per_tick))

sound() {
  "$compare_sound" "$@" || fail "the window's sound: $*"
}

disk_size() {
  stat -c %s "$disk" 2>/dev/null || echo 0
}

started=$(date +%s)
start_window 2>"$work/window.err"
wait_for_start
drive wait-title "Tundrix Basic"

type_line '0 FREQUENCY = 440'
type_line '1 DURATION = 20'
type_line '2 SOUND'
type_line '3 VOICE = 2'
type_line '4 TEXT = "T150 L8 R2 CEG>C"'
type_line '5 MUSIC'
type_line '6 VOICE = 3'
type_line '7 TEXT = "T150 L8 R2 O3 GB>DG"'
type_line '8 MUSIC'
type_line '9 PRINTLINE "PLAYING"'
type_line '10 REPEAT'
type_line '11 INPUT'
type_line '12 KEY = RESULT'
type_line '13 UNTIL KEY'
type_line run
display_shows playing "tick 3"
sound wait-size "$disk" $(($(disk_size) + tune_bytes))
headless_play heard "sound $work/heard.wav" "tick 150"
sound same "$work/heard.wav" "$disk" 0
press_key q Q
display_shows stopped "tick 3"

# Muted before the run: the device gets silence for as long as it plays.
drive press F10 until-title "Tundrix Basic - MUTED"
muted_from=$(disk_size)
type_line run
display_shows muted-playing "tick 3"
sound wait-size "$disk" $((muted_from + tune_bytes))
sound silent "$disk" "$muted_from" "$((muted_from + tune_bytes))"
press_key q Q
display_shows muted-stopped "tick 3"
drive press F10 until-whole-title "Tundrix Basic"
unmuted_from=$(($(disk_size) + 8 * bytes_per_tick))
type_line run
display_shows unmuted-playing "tick 3"
sound wait-size "$disk" $((unmuted_from + tune_bytes))
sound audible "$disk" "$unmuted_from"
press_key q Q
display_shows unmuted-stopped "tick 3"

close_window
wait_for_exit "the close button"
grep -q "^tundrix: sound report: " "$work/window.err" || fail "no sound report: $(cat "$work/window.err")"
echo "first window: $(grep "sound report" "$work/window.err")"

# --mute: the window starts muted and F10 unmutes it.
rm -f "$disk"
printf '%s\n' 'FREQUENCY = 330' 'DURATION = 4000' 'SOUND' 'PRINTLINE "PLAYING"' 'REPEAT' 'INPUT' 'KEY = RESULT' \
  'UNTIL KEY' >"$work/window/LONG.TundrixBasic.txt"
cp "$work/window/LONG.TundrixBasic.txt" "$work/reference/"
reference_changed
reference_args="--run $work/reference/LONG.TundrixBasic.txt"
start_window --mute --run "$work/window/LONG.TundrixBasic.txt" 2>"$work/muted.err"
display_shows muted-start "tick 10"
# The title names the program loaded.
drive wait-title "Tundrix Basic - LONG - MUTED"
sound wait-size "$disk" $((60 * bytes_per_tick))
sound silent "$disk" 0 $((60 * bytes_per_tick))
drive press F10 until-whole-title "Tundrix Basic - LONG"
unmuted_from=$(($(disk_size) + 8 * bytes_per_tick))
sound wait-size "$disk" $((unmuted_from + 20 * bytes_per_tick))
sound audible "$disk" "$unmuted_from"
close_window
wait_for_exit "the close button"

# No audio device: the window starts and runs silent after one warning.
SDL_AUDIODRIVER=nosuch
reference_args=
start_window 2>"$work/silent.err"
wait_for_start
close_window
wait_for_exit "the close button without sound"
if [ "$(grep -c . "$work/silent.err")" -ne 2 ] || ! grep -q "^tundrix: no sound: " "$work/silent.err" ||
  ! grep -q "^tundrix: sound report: no audio device$" "$work/silent.err"; then
  fail "without an audio device the window said: $(cat "$work/silent.err")"
fi
echo "sound window tests passed in $(($(date +%s) - started)) s"
