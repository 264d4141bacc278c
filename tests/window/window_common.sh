# shellcheck shell=sh
# Sourced by the window tests: they run under a virtual X server, drive the
# real window with keys held as a person holds them and compare the display
# with headless pictures of the same input.
#   . window_common.sh TUNDRIX
# Sets tundrix (absolute) and work (a fresh folder, removed at the end); runs
# the calling script again under xvfb-run, or exits 77 (skipped) when the X
# tools are missing.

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
# The editor's cursor cell (8 x 8 pixels, scaled by 4) may blink differently
# in the window and in a headless reference; nothing else may differ.
cursor_pixels=1024
pid=

fail() {
  echo "FAIL: $*"
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  exit 1
}

# Holds each key across several 15 ms ticks (long enough for a slow,
# sanitized build on a busy machine, short of the auto-repeat).
press() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.1
}

# Types TEXT (lower-case letters, digits and spaces) and presses Enter.
type_line() {
  for key in $(printf '%s' "$1" | sed 's/ /_/g; s/./& /g'); do
    [ "$key" = _ ] && key=space
    press "$key"
  done
  press Return
}

# The server may take a moment to accept clients.
wait_for_server() {
  tries=0
  until xdotool getdisplaygeometry >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "the X server does not answer"
    sleep 0.1
  done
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

# wait_for_exit WHAT: the program ends, with status 0, after WHAT.
wait_for_exit() {
  tries=0
  while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "$1 did not end the program"
    sleep 0.1
  done
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || fail "$1 ended the program with status $status"
}

differing_pixels() {
  compare -metric AE "$1" "$2" null: 2>&1 | sed 's/[^0-9].*//'
}

# display_shows PICTURE TRIES: waits until the display matches PICTURE (a
# slow build may take a while to compile, draw and answer).
display_shows() {
  tries=0
  while :; do
    xwd -root -silent | convert xwd:- "png:$work/window.png" || fail "no screenshot of the display"
    difference=$(differing_pixels "$work/window.png" "$1")
    [ "${difference:-999999}" -le $cursor_pixels ] && return 0
    tries=$((tries + 1))
    [ $tries -gt "$2" ] && fail "the display differs from $(basename "$1") in $difference pixels"
    sleep 0.25
  done
}
