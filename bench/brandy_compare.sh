#!/bin/bash
# Our sum loop against Brandy's, side by side:
#   ours:   FOR I = 1 TO N / S+I / S = RESULT / NEXT I   (five instructions an iteration)
#   Brandy: FOR I=1 TO N: S=S+I: NEXT
#   bench/brandy_compare.sh [N]        (default N = 20000000)
# Each side also runs with N = 1 and the difference cancels start-up. The runs
# alternate, RUNS times (default 3), and the best time of each is kept. Both sums
# are checked; a wrong one ends the script with status 1.
# TUNDRIX=path picks another tundrix binary (default build/release/tundrix,
# built when missing).
set -eu

n=${1:-20000000}
runs=${RUNS:-3}
# shellcheck source=timing.sh
. "$(dirname "$0")/timing.sh"

if ! command -v brandy >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q brandy >/dev/null
fi
build_tundrix

make_work brandy

# The two programs for a given N; both write their sum where it can be checked.
ours_script() {
  cat <<EOF
line 0 SCREENHIDE
line 1 VAR = 100000
line 2 SETTIMING
line 3 S = 0
line 4 FOR I = 1 TO $1
line 5 S+I
line 6 S = RESULT
line 7 NEXT I
line 8 SCREENSHOW
line 9 PRINTLINE S
line RUN
idle
screen
EOF
}
brandy_program() {
  # Brandy's PRINT does not reach standard output under the dummy video
  # driver, so the sum goes to a file, in full (@% with STR$: F format, 0 places).
  cat <<EOF
S=0
FOR I=1 TO $1: S=S+I: NEXT
@%=&1020000
F%=OPENOUT("sum.txt")
BPUT#F%, STR\$(S)
CLOSE#F%
EOF
}
for size in 1 "$n"; do
  ours_script "$size" >"$work/ours$size.script"
  brandy_program "$size" >"$work/brandy$size.bas"
done

# timed KEY COMMAND...: runs COMMAND once in $work (standard output to
# $work/out) and keeps the best wall and CPU (user + system) seconds under KEY.
timed() {
  local key=$1 t
  shift
  t=$(cd "$work" && { TIMEFORMAT='%R %U %S'; time "$@" >out 2>err; } 2>&1) || {
    echo "$key: the command failed:" >&2
    cat "$work/err" >&2
    exit 1
  }
  keep_best "$key" "$t"
}

check_sum() {  # KEY SIZE GOT
  local expected=$(($2 * ($2 + 1) / 2))
  if [ "$3" != "$expected" ]; then
    echo "$1: the sum is '$3', not $expected" >&2
    exit 1
  fi
}

for _ in $(seq "$runs"); do
  for size in "$n" 1; do
    timed "ours$size" "$tundrix" --headless "ours$size.script" --documents documents
    check_sum "Tundrix Basic, N = $size" "$size" \
      "$(grep -E '^[0-9]+ *$' "$work/out" | tail -n 1 | tr -d ' ')"
    rm -f "$work/sum.txt"
    timed "brandy$size" env SDL_VIDEODRIVER=dummy brandy -quit "brandy$size.bas"
    check_sum "Brandy, N = $size" "$size" "$(head -n 1 "$work/sum.txt" 2>/dev/null | tr -d ' \r')"
  done
done

brandy_version=$(dpkg-query -W -f='${Version}' brandy 2>/dev/null || echo '?')
# ns per iteration from the difference of the best times
per_iteration() { awk -v a="$1" -v b="$2" -v n="$n" 'BEGIN { printf "%.1f", (a - b) * 1e9 / (n - 1) }'; }
ours_wall=$(per_iteration "${wall[ours$n]}" "${wall[ours1]}")
ours_cpu=$(per_iteration "${cpu[ours$n]}" "${cpu[ours1]}")
brandy_wall=$(per_iteration "${wall[brandy$n]}" "${wall[brandy1]}")
brandy_cpu=$(per_iteration "${cpu[brandy$n]}" "${cpu[brandy1]}")

echo "Sum loop, N = $n, start-up cancelled by a run with N = 1, best of $runs runs; sums checked."
printf '%-22s %11s %11s %11s %11s %14s %14s\n' "" "wall s (N)" "wall s (1)" "CPU s (N)" "CPU s (1)" \
  "ns/iter wall" "ns/iter CPU"
printf '%-22s %11s %11s %11s %11s %14s %14s\n' \
  "Tundrix Basic" "${wall[ours$n]}" "${wall[ours1]}" "${cpu[ours$n]}" "${cpu[ours1]}" "$ours_wall" "$ours_cpu"
printf '%-22s %11s %11s %11s %11s %14s %14s\n' \
  "Brandy $brandy_version" "${wall[brandy$n]}" "${wall[brandy1]}" "${cpu[brandy$n]}" "${cpu[brandy1]}" \
  "$brandy_wall" "$brandy_cpu"
awk -v w="$ours_wall" -v c="$ours_cpu" \
  'BEGIN { printf "Tundrix Basic per instruction (5 an iteration): %.2f ns wall, %.2f ns CPU\n", w / 5, c / 5 }'
faster() {  # LABEL OURS BRANDY
  awk -v label="$1" -v o="$2" -v b="$3" 'BEGIN {
    if (o < b) printf "faster by %s: Tundrix Basic, %.2fx\n", label, b / o
    else printf "faster by %s: Brandy, %.2fx\n", label, o / b
  }'
}
faster "wall time" "$ours_wall" "$brandy_wall"
faster "CPU time " "$ours_cpu" "$brandy_cpu"
