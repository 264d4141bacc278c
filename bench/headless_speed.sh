#!/bin/bash
# The interpreter's instruction rate end to end through tundrix --headless:
# bench/programs/mixed.txt (assignments, shortcut arithmetic, FOR/NEXT, WHILE,
# IF, a SUB called by name) runs with SETTIMING 100000 and the screen hidden,
# so every tick runs 100001 instructions.
#   bench/headless_speed.sh [TICKS]     (default 2000)
# The program is typed and run, warms up for 10 ticks, then runs TICKS ticks; a
# second run with 10 ticks cancels start-up. The runs alternate, RUNS times
# (default 3), and the best time of each is kept. Each run must end with the
# program still running, else the script ends with status 1.
# TUNDRIX=path picks another tundrix binary (default build/release/tundrix,
# built when missing).
set -eu

ticks=${1:-2000}
few=10
runs=${RUNS:-3}
per_tick=100001
# shellcheck source=timing.sh
. "$(dirname "$0")/timing.sh"
program=$root/bench/programs/mixed.txt

build_tundrix

make_work speed

# Type the program as numbered lines, run it, warm up, run COUNT ticks. The last
# `idle 1` fails with "still working" only while the program runs.
for count in "$ticks" "$few"; do
  {
    awk '{ print "line " NR - 1 " " $0 }' "$program"
    printf 'line RUN\ntick 10\ntick %s\nidle 1\n' "$count"
  } >"$work/run$count.script"
done

# timed COUNT: one run of run$COUNT.script; keeps the best wall and CPU (user +
# system) seconds under COUNT.
timed() {
  local t
  t=$(cd "$work" && { TIMEFORMAT='%R %U %S'; time "$tundrix" --headless "run$1.script" \
    --documents documents >out 2>err; } 2>&1) || true
  if ! grep -q 'still working' "$work/err"; then
    echo "$1 ticks: the program is not running at the end:" >&2
    cat "$work/err" "$work/out" >&2
    exit 1
  fi
  keep_best "$1" "$t"
}

for _ in $(seq "$runs"); do
  timed "$ticks"
  timed "$few"
done

rate() {  # LABEL SECONDS(TICKS) SECONDS(FEW)
  awk -v label="$1" -v a="$2" -v b="$3" -v n="$(((ticks - few) * per_tick))" 'BEGIN {
    printf "%-5s %8.1f million instructions/s %7.2f ns/instruction\n", label, n / (a - b) / 1e6, (a - b) * 1e9 / n
  }'
}
echo "Mixed program (bench/programs/mixed.txt), SETTIMING 100000, screen hidden:"
echo "$ticks - $few = $((ticks - few)) ticks of $per_tick instructions, best of $runs runs."
printf '%-5s %8s s for %s ticks, %s s for %s ticks\n' wall: "${wall[$ticks]}" "$ticks" "${wall[$few]}" "$few"
printf '%-5s %8s s for %s ticks, %s s for %s ticks\n' CPU: "${cpu[$ticks]}" "$ticks" "${cpu[$few]}" "$few"
rate wall: "${wall[$ticks]}" "${wall[$few]}"
rate CPU: "${cpu[$ticks]}" "${cpu[$few]}"
