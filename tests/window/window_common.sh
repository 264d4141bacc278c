# shellcheck shell=sh
# Sourced by the window tests. They run the real window under a virtual X
# server, drive it with tundrix_window_driver (keys held until the display
# shows them, waits for pictures, never for a fixed time) and compare it with
# headless pictures of the same input: every key sent to the window is also
# written to a headless script (the session), which is played again, up to
# the point reached, whenever a reference picture is needed.
#   . window_common.sh TUNDRIX DRIVER
# Sets tundrix (absolute), driver and work (a fresh folder, removed at the
# end; kept in $TUNDRIX_WINDOW_FAILURES when a test fails); runs the calling
# script again under xvfb-run, or exits 77 (skipped) when a tool is missing.
#
# The functions, for the tests:
#   start_window_manager     start openbox (skipped when it is missing) and wait until it has started
#   start_window [ARGS]      start tundrix on the documents folder $work/window (ARGS e.g. --window --scale 2)
#                            and begin a new session; $pid is the process. The headless plays get
#                            $reference_args too (e.g. --run FILE)
#   wait_for_start           the display shows the start-up banner
#   type_line TEXT           types TEXT and presses Enter, on the command line or into a program that shows
#                            what it reads (the session's `line TEXT`)
#   press_key KEY NAME       holds the X key KEY until the display changes (the session's `key NAME`)
#   display_shows NAME [LINES]
#                            adds LINES (headless commands, e.g. "tick 150") to the session and waits until the
#                            display shows the session's picture, kept as $work/NAME.png
#   headless_picture NAME [LINES]
#                            the session's picture after LINES, as $work/NAME.png (LINES not added)
#   headless_play NAME LAST [LINES]
#                            plays the session, LINES (not added) and the headless command LAST (e.g. "sound FILE")
#   wait_for_exit WHAT       the program ends, with status 0, after WHAT
#   drive COMMAND ...        any driver command; a failure fails the test
#   reference_changed        the reference's documents folder was changed on purpose: later headless plays
#                            start from it as it is now
#   give_example NAME        copy examples/NAME.TundrixBasic.txt into the program folders of both, before
#                            start_window
#   fail MESSAGE
#   close_window             what the desktop's close button does (not in the session: send it only after
#                            wait_for_start; a close during the window's start-up can be lost)
# The headless references use the documents folder $work/reference, each play
# from the state it had before the first; put there what the window's folder
# gets before start_window. Both use --seed $seed.

tundrix="$1"
driver="${2:-}"
case "$tundrix" in /*) ;; *) tundrix="$(pwd)/$tundrix" ;; esac

if [ -z "$driver" ] || [ ! -x "$driver" ]; then
  echo "SKIP: the window driver was not built (libxtst-dev missing?)"
  exit 77
fi
for tool in xvfb-run xauth xclip compare identify; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is missing"; exit 77; }
done

if [ "${TUNDRIX_WINDOW_TEST_INNER:-}" != 1 ]; then
  TUNDRIX_WINDOW_TEST_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" sh "$0" "$tundrix" "$driver"
fi

test_name=$(basename "$0" .sh)
work=$(mktemp -d "${TMPDIR:-/tmp}/tundrix-window.XXXXXX") || exit 1
wm_pid=
trap '[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/window" "$work/reference"
# One character cell (8 x 8 pixels scaled by 4): the cursor blinks in the
# window and stands still in a headless picture; nothing else may differ.
cell_pixels=1024
# The longest wait for anything, in seconds.
deadline=60
seed=1
pid=
reference_args=

# What the X server holds at a failure: the windows, their sizes and whether
# they are mapped, the desktop's state of ours, and the colours shown. A
# failure in a CI run leaves no files behind; this is what tells its cause.
describe_display() {
  if command -v xwininfo >/dev/null 2>&1; then
    tree=$(xwininfo -root -tree 2>&1)
    echo "-- the named windows on the display:"
    printf '%s\n' "$tree" | grep '"' | sed -n '1,20p'
    window=$(printf '%s\n' "$tree" | sed -n 's/^ *\(0x[0-9a-f]*\) "Tundrix Basic.*/\1/p' | head -n 1)
    [ -n "$window" ] && xwininfo -id "$window" 2>&1 | grep -E "Map State|Width|Height|Absolute"
    [ -n "$window" ] && xprop -id "$window" _NET_WM_STATE WM_STATE 2>&1
  fi
  if [ -f "$work/display-at-failure.png" ]; then
    echo "-- the colours shown, most common first:"
    convert "$work/display-at-failure.png" -format %c histogram:info:- 2>/dev/null | sort -rn | head -n 5
  fi
}

fail() {
  echo "FAIL: $*"
  describe_display
  if [ -n "$pid" ]; then
    if kill -KILL "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null
    else
      wait "$pid"
      echo "(the program had already ended, with status $?)"
    fi
  fi
  if [ -n "${TUNDRIX_WINDOW_FAILURES:-}" ]; then
    kept="$TUNDRIX_WINDOW_FAILURES/$test_name"
    rm -rf "$kept"
    mkdir -p "$kept" && cp "$work"/*.png "$work"/*.script "$kept"/ 2>/dev/null
    echo "the display at the failure (display-at-failure.png), the headless references and the session are in $kept"
  fi
  exit 1
}

drive() {
  "$driver" --deadline $deadline --failure-picture "$work/display-at-failure.png" "$@" ||
    fail "window driver: $*"
}

# ---------------------------------------------------------------- the session

# Openbox names itself on the root window before it has finished starting,
# and an event it reads in between (a window's request to be mapped) waits
# unhandled until another event comes: the window stays unmapped and the
# program waits for it for ever. The command it runs once started tells that
# it handles what comes.
start_window_manager() {
  command -v openbox >/dev/null 2>&1 || { echo "SKIP: openbox is missing"; exit 77; }
  openbox --sm-disable --startup "touch '$work/openbox-started'" >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  drive wait-file "$work/openbox-started"
  drive wait-window-manager
}

# shellcheck disable=SC2120 # the arguments are for the tests that want them
start_window() {
  "$tundrix" --documents "$work/window" --seed $seed "$@" &
  pid=$!
  : >"$work/session.script"
}

session_add() {
  [ -n "$1" ] && printf '%s\n' "$1" >>"$work/session.script"
  return 0
}

# Each play starts from a copy of $work/reference as it was before the first.
headless_picture() {
  headless_play "$1" "screenshot $work/$1.png" "${2:-}"
}

# headless_play NAME LAST [LINES]: plays the session, LINES and the command LAST as $work/NAME.script.
headless_play() {
  { cat "$work/session.script"; [ -n "${3:-}" ] && printf '%s\n' "$3"; printf '%s\n' "$2"; } >"$work/$1.script"
  [ -d "$work/reference-at-start" ] || cp -Rp "$work/reference" "$work/reference-at-start"
  rm -rf "$work/reference"
  cp -Rp "$work/reference-at-start" "$work/reference" || fail "the headless reference's documents folder is missing"
  # shellcheck disable=SC2086 # the arguments are words
  "$tundrix" --headless "$work/$1.script" --documents "$work/reference" --seed $seed $reference_args >/dev/null ||
    fail "the headless reference $1 did not run"
}

reference_changed() {
  rm -rf "$work/reference-at-start"
}

give_example() {
  examples="$(cd "$(dirname "$0")/../../examples" && pwd)" || fail "the examples folder is missing"
  for place in window reference; do
    mkdir -p "$work/$place/Tundrix Basic"
    cp "$examples/$1.TundrixBasic.txt" "$work/$place/Tundrix Basic/" || fail "the example $1 is missing"
  done
}

display_shows() {
  session_add "${2:-}"
  headless_picture "$1"
  drive wait-match "$work/$1.png" $cell_pixels
}

# The window's first picture comes with its first tick (a headless picture
# taken before any tick is black).
wait_for_start() {
  display_shows start "tick 1"
}

type_line() {
  headless_picture typed "type $1"
  drive type-line "$1" "$work/typed.png"
  session_add "line $1"
}

close_window() {
  drive close-window "Tundrix Basic"
}

press_key() {
  drive press "$1" until-change $cell_pixels
  session_add "key $2"
}

wait_for_exit() {
  give_up=$(($(date +%s) + deadline))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$(date +%s)" -gt $give_up ] && fail "$1 did not end the program within $deadline s"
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
