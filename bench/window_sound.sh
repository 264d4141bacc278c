#!/bin/bash
# The window's sound under load: the window plays four voices of music for a
# minute (a program run with --run, which spins in a loop all the while)
# with two busy loops beside it, and reports the underruns of its audio queue
# after the first second (the target is 0), the samples its queue cut and
# the silence it padded.
#   bench/window_sound.sh [SECONDS]     (default 60)
# Without a display it runs under xvfb-run. The sound goes to SDL's disk
# audio driver writing to /dev/null unless SDL_AUDIODRIVER names another
# (e.g. pulseaudio, to listen). TUNDRIX=path picks another tundrix binary
# (default build/release/tundrix, built when missing).
set -eu

seconds=${1:-60}
# shellcheck source=timing.sh
. "$(dirname "$0")/timing.sh"

if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null 2>&1 || { echo "no display, and xvfb-run is missing" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$@"
fi

build_tundrix
make_work window-sound
busy=()
trap 'for p in "${busy[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

# A tune of `seconds` and a little more at T120 (a quarter note is half a second) on each voice.
tune() {  # REPEATED-PART
  local notes="T120 L4" i
  for ((i = 0; i < seconds / 2 + 2; ++i)); do notes+=" $1"; done
  printf '%s' "$notes"
}
{
  printf 'VOICE = 1\nTEXT = "%s"\nMUSIC\n' "$(tune "O4 C E G E")"
  printf 'VOICE = 2\nWAVE = "TRIANGLE"\nTEXT = "%s"\nMUSIC\n' "$(tune "O3 C G C G")"
  printf 'VOICE = 3\nWAVE = "SINE"\nTEXT = "%s"\nMUSIC\n' "$(tune "O5 L8 C D E F G A B > C <")"
  printf 'VOICE = 4\nWAVE = "NOISE"\nVOLUME = 20\nTEXT = "%s"\nMUSIC\n' "$(tune "O2 C R C C")"
  printf '%s\n' 'PRINTLINE "PLAYING"' REPEAT INPUT 'KEY = RESULT' 'UNTIL KEY'
} >"$work/documents/MUSIC.TundrixBasic.txt"

yes >/dev/null &
busy+=($!)
yes >/dev/null &
busy+=($!)

SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-disk} SDL_DISKAUDIOFILE=${SDL_DISKAUDIOFILE:-/dev/null} TUNDRIX_SOUND_REPORT=1 \
  "$tundrix" --documents "$work/documents" --run "$work/documents/MUSIC.TundrixBasic.txt" 2>"$work/err" &
window=$!
sleep "$seconds"
kill -TERM "$window"
wait "$window" || true
report=$(grep '^tundrix: sound report: ' "$work/err") || { echo "no sound report:" >&2; cat "$work/err" >&2; exit 1; }
echo "The window playing four voices for $seconds s beside two busy loops (audio driver ${SDL_AUDIODRIVER:-disk}):"
echo "${report#tundrix: sound report: }"
