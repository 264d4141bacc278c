#!/bin/sh
# The real window under a virtual X server: start full screen, type a
# command, compare the screen with the headless picture of the same input,
# take the picture to the clipboard with Print Screen, EXIT; then a plain
# window of scale 2 that a SIGTERM closes.
#   window_test.sh TUNDRIX
# Exits 77 (skipped) when the X tools are missing.
set -u

tundrix="$1"
case "$tundrix" in /*) ;; *) tundrix="$(pwd)/$tundrix" ;; esac

for tool in xvfb-run xdotool xclip xwd convert compare identify; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is missing"; exit 77; }
done

if [ "${TUNDRIX_WINDOW_TEST_INNER:-}" != 1 ]; then
  TUNDRIX_WINDOW_TEST_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" sh "$0" "$tundrix"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tundrix-window.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/documents"
# The cursor cell (8 x 8 pixels, scaled by 4) may blink differently in the
# window and in the reference; nothing else may differ.
cursor_pixels=1024

fail() {
  echo "FAIL: $*"
  [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
  exit 1
}

# Holds each key across several 15 ms ticks, as a person does (long enough
# for a slow, sanitized build on a busy machine, short of the auto-repeat).
press() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.1
}

type_line() {
  for key in $(printf '%s' "$1" | sed 's/./& /g'); do press "$key"; done
  press Return
}

wait_for_window() {
  tries=0
  until xdotool search --name "Tundrix Basic" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "no window appeared"
    sleep 0.1
  done
  sleep 0.5
}

differing_pixels() {
  compare -metric AE "$1" "$2" null: 2>&1 | sed 's/[^0-9].*//'
}

wait_for_exit() {
  tries=0
  while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "$1 did not end the program"
    sleep 0.1
  done
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "$1 ended the program with status $status"
  pid=
}

# The server may take a moment to accept clients.
tries=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
  tries=$((tries + 1))
  [ $tries -gt 100 ] && fail "the X server does not answer"
  sleep 0.1
done

# --- full screen
"$tundrix" --documents "$work/documents" --seed 1 &
pid=$!
wait_for_window
type_line play

printf 'line play\ntick 3\nscreenshot %s\n' "$work/reference.png" >"$work/reference.script"
"$tundrix" --headless "$work/reference.script" --documents "$work/documents" --seed 1 ||
  fail "the headless reference did not run"
# A slow build may take a moment to show the answer.
tries=0
while :; do
  xwd -root -silent | convert xwd:- "png:$work/window.png" || fail "no screenshot of the display"
  difference=$(differing_pixels "$work/window.png" "$work/reference.png")
  [ "${difference:-999999}" -le $cursor_pixels ] && break
  tries=$((tries + 1))
  [ $tries -gt 20 ] && fail "the display differs from the headless picture in $difference pixels"
  sleep 0.25
done

xdotool keydown Print
sleep 0.1
xdotool keyup Print
sleep 0.3
xclip -selection clipboard -t TARGETS -o | grep -qx 'image/png' || fail "the clipboard offers no image/png"
xclip -selection clipboard -t image/png -o >"$work/clipboard.png" || fail "the clipboard image could not be read"
[ "$(identify -format '%wx%h' "$work/clipboard.png")" = 1280x720 ] || fail "the clipboard image is not 1280x720"
difference=$(differing_pixels "$work/clipboard.png" "$work/reference.png")
[ "${difference:-999999}" -le $cursor_pixels ] ||
  fail "the clipboard image differs from the screen in $difference pixels"

type_line exit
wait_for_exit "EXIT"

# --- a window of scale 2, closed by SIGTERM
"$tundrix" --window --scale 2 --documents "$work/documents" --seed 1 &
pid=$!
wait_for_window
geometry=$(xdotool search --name "Tundrix Basic" getwindowgeometry | sed -n 's/.*Geometry: //p' | head -n 1)
[ "$geometry" = 640x360 ] || fail "the window is $geometry, not 640x360"
kill -TERM "$pid"
wait_for_exit "SIGTERM"

echo "window tests passed"
