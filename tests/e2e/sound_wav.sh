#!/bin/sh
# The headless machine's `sound FILE`: what a program played, as a 16-bit
# mono 48 kHz WAV file, one tick (720 samples) for every tick the machine
# ran; and the same script gives the same bytes on every run.
#   sound_wav.sh TUNDRIX
set -u
. "$(dirname "$0")/e2e_common.sh"

cat >"$work/tune.script" <<'SCRIPT'
line 0 WAVE = "NOISE"
line 1 FREQUENCY = 3000
line 2 DURATION = 5
line 3 SOUND
line 4 VOICE = 2
line 5 WAVE = "TRIANGLE"
line 6 MUSIC "T200 O3 L8 CEG>C"
line 7 VOICE = 3
line 8 WAVE = "SINE"
line 9 MUSIC "T200 O5 L1 E E E E E"
line 10 WHILE TRUE
line 11 ENDWHILE
line RUN
tick 100
sound tune.wav
key ESC
sound escaped.wav
tick 10
sound after.wav
SCRIPT

for run in first second; do
  mkdir -p "$work/$run/documents"
  (cd "$work/$run" && "$tundrix" --headless "$work/tune.script" --documents "$work/$run/documents" --seed 1) \
    >"$work/$run.out" 2>"$work/$run.errors" || fail "$run run: $(cat "$work/$run.errors")"
done

[ -s "$work/first/tune.wav" ] || fail "no WAV file was written"
cmp -s "$work/first/tune.wav" "$work/second/tune.wav" || fail "two runs of the same script gave different sound"

# The header: RIFF, WAVE, PCM, 1 channel, 48000 a second, 2 bytes a sample, 16 bits.
header=$(od -A n -t x1 -N 44 "$work/first/tune.wav" | tr -s ' \n' ' ')
case "$header" in
  " 52 49 46 46 "*" 57 41 56 45 66 6d 74 20 10 00 00 00 01 00 01 00 80 bb 00 00 00 77 01 00 02 00 10 00 64 61 74 61 "*) ;;
  *) fail "not a 16-bit mono 48 kHz WAV header: $header" ;;
esac

# Whole ticks, and ten more ticks after Escape.
bytes=$(wc -c <"$work/first/tune.wav")
escaped=$(wc -c <"$work/first/escaped.wav")
after=$(wc -c <"$work/first/after.wav")
[ $(((bytes - 44) % 1440)) -eq 0 ] || fail "the sound is not whole ticks: $bytes bytes"
[ $((after - escaped)) -eq $((10 * 1440)) ] || fail "ten ticks added $((after - escaped)) bytes"

# Something was heard before Escape; the last ticks after it are silent.
loud=$(od -A n -t d2 -v -j 44 "$work/first/tune.wav" | tr -s ' ' '\n' | grep -c -v -E '^(0|-?[0-9]{1,2})?$')
[ "$loud" -gt 10000 ] || fail "only $loud loud samples in the tune"
tail_loud=$(tail -c 7200 "$work/first/after.wav" | od -A n -t d2 -v | tr -s ' ' '\n' | grep -c -v -E '^0?$')
[ "$tail_loud" -eq 0 ] || fail "$tail_loud samples heard after Escape had stopped the program"

[ "$failures" -eq 0 ]
