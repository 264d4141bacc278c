#!/bin/sh
# SIGTERM, SIGINT and SIGHUP end a headless machine that is busy ticking:
# the program typed so far is autosaved and the exit status is 0.
#   signals.sh TUNDRIX
set -u
. "$(dirname "$0")/faults_common.sh"

for signal in TERM INT HUP; do
  documents="$work/$signal"
  mkdir "$documents"
  printf 'line 0 PRINTLINE "SAVED ON SIG%s"\nscreen\ntick 4000000000\n' "$signal" >"$work/$signal.script"
  # A shell without job control starts its background commands with SIGINT
  # ignored; a person's terminal does not.
  env --default-signal=INT,HUP,TERM "$tundrix" --headless "$work/$signal.script" --documents "$documents" \
    >"$work/$signal.out" 2>"$work/$signal.err" &
  pid=$!
  wait_for_text "$work/$signal.out" "SAVED ON SIG$signal" "the program line was never shown"
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  [ $status -eq 0 ] || fail "SIG$signal ended the machine with status $status: $(cat "$work/$signal.err")"
  autosave="$documents/Tundrix Basic/AUTOSAVE.TundrixBasic.txt"
  [ "$(cat "$autosave" 2>/dev/null)" = "$(printf 'PRINTLINE "SAVED ON SIG%s"\r' "$signal")" ] ||
    fail "SIG$signal: the autosave holds '$(cat "$autosave" 2>/dev/null)'"
done
# Started with SIGHUP ignored (nohup), the machine outlives its terminal.
mkdir "$work/nohup"
printf 'line 0 PRINTLINE "STILL HERE"\nscreen\ntick 4000000000\n' >"$work/nohup.script"
(trap '' HUP && exec env --default-signal=TERM "$tundrix" --headless "$work/nohup.script" --documents "$work/nohup") \
  >"$work/nohup.out" 2>&1 &
pid=$!
wait_for_text "$work/nohup.out" "STILL HERE" "the program line was never shown"
# Bit 0 of the masks is SIGHUP: still ignored, not caught.
ignoring=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$pid/status")
catching=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status")
[ $((0x$ignoring & 1)) -eq 1 ] && [ $((0x$catching & 1)) -eq 0 ] ||
  fail "SIGHUP is no longer ignored (SigIgn $ignoring, SigCgt $catching)"
kill -TERM "$pid"
wait "$pid" || fail "SIGTERM after an ignored SIGHUP ended with status $?"
echo "signal tests passed"
