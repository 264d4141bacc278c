#!/bin/sh
# Checks the sound an example played, as the headless `sound FILE` command
# wrote it (16-bit mono 48 kHz WAV, 720 samples a tick, the first tick of the
# machine first).
#   check_sound.sh FOLDER CHECKS
# Each line of CHECKS is `FILE.wav FIRST LAST WHAT [HZ]  (what it is)` about
# the ticks FIRST to LAST (counted from 0) of FOLDER/FILE.wav:
#   silent    no sample louder than 16 (of 32767);
#   heard     a sample louder than 1000 in every one of the ticks;
#   tone HZ   at least a tenth of the sound's power is at HZ hertz;
#   notone HZ less than a fiftieth of it is.
# Prints a FAIL line for every check that does not hold; the exit status
# is the number of them (at most 1).
set -u
folder=$1
checks=$2
bytes_per_tick=1440
header=44

# samples FILE FIRST LAST: the samples of those ticks, one a line.
samples() {
  tail -c +$((header + $2 * bytes_per_tick + 1)) "$1" |
    head -c $((($3 - $2 + 1) * bytes_per_tick)) |
    od -A n -t d2 -v | tr -s ' ' '\n' | grep -v '^$'
}

# measure WHAT HZ: reads samples and prints the number the check compares:
# the quietest tick's loudest sample (heard), the loudest sample (silent),
# or the share of the power at HZ (tone, notone), by the Goertzel filter.
measure() {
  awk -v what="$1" -v hz="$2" '
    BEGIN { coefficient = 2 * cos(2 * 3.14159265358979 * hz / 48000); quietest = -1; loudest = 0; tick_peak = 0 }
    {
      x = $1 + 0
      loud = x < 0 ? -x : x
      if (loud > loudest) loudest = loud
      if (loud > tick_peak) tick_peak = loud
      if (++in_tick == 720) {
        if (quietest < 0 || tick_peak < quietest) quietest = tick_peak
        in_tick = 0
        tick_peak = 0
      }
      s = x + coefficient * s1 - s2
      s2 = s1
      s1 = s
      energy += x * x
      n++
    }
    END {
      if (what == "silent") { print loudest; exit }
      if (what == "heard") { print quietest; exit }
      power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
      print (energy > 0 ? 2 * power / (n * energy) : 0)
    }'
}

failed=0
while read -r file first last what rest; do
  case "$file" in '' | '#'*) continue ;; esac
  hz=0
  case "$what" in tone | notone) hz=${rest%% *} ;; esac
  wav="$folder/$file"
  if [ ! -f "$wav" ]; then
    echo "FAIL: the script wrote no sound $file"
    failed=1
    continue
  fi
  ticks=$((($(wc -c <"$wav") - header) / bytes_per_tick))
  if [ "$last" -ge "$ticks" ]; then
    echo "FAIL: $file has $ticks ticks, not up to tick $last: $rest"
    failed=1
    continue
  fi
  value=$(samples "$wav" "$first" "$last" | measure "$what" "$hz")
  case "$what" in
    silent) ok=$(awk -v v="$value" 'BEGIN { print (v + 0 <= 16) }') ;;
    heard) ok=$(awk -v v="$value" 'BEGIN { print (v + 0 > 1000) }') ;;
    tone) ok=$(awk -v v="$value" 'BEGIN { print (v + 0 >= 0.1) }') ;;
    notone) ok=$(awk -v v="$value" 'BEGIN { print (v + 0 < 0.02) }') ;;
    *)
      echo "FAIL: $checks: no check called $what"
      failed=1
      continue
      ;;
  esac
  if [ "$ok" != 1 ]; then
    echo "FAIL: $file ticks $first-$last are not $what (measured $value): $rest"
    failed=1
  fi
done <"$checks"
exit $failed
