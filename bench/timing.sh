# shellcheck shell=bash
# Sourced by the timing scripts (bench/headless_speed.sh,
# bench/brandy_compare.sh). Sets root (the project folder) and tundrix (the
# binary to time: TUNDRIX, or build/release/tundrix), and keeps the best times
# of repeated runs in wall[KEY] and cpu[KEY], in seconds.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tundrix=${TUNDRIX:-$root/build/release/tundrix}
declare -A wall cpu

# build_tundrix: builds build/release/tundrix unless $tundrix is a program.
build_tundrix() {
  if [ ! -x "$tundrix" ]; then
    "$root/scripts/deps"
    cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTUNDRIX_TESTS=OFF -DTUNDRIX_BENCH=OFF >/dev/null
    cmake --build "$root/build/release" --target tundrix
  fi
}

# make_work NAME: sets work to a fresh folder holding an empty documents
# folder, removed when the script ends.
make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/tundrix-$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/documents"
}

smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

# keep_best KEY "WALL USER SYSTEM": the times of one run (as bash's `time`
# prints them with TIMEFORMAT='%R %U %S'); keeps the smaller wall and CPU
# (user + system) seconds under KEY.
keep_best() {
  local w u s
  read -r w u s <<<"$2"
  wall[$1]=$(smaller "${wall[$1]:-}" "$w")
  cpu[$1]=$(smaller "${cpu[$1]:-}" "$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.3f", u + s }')")
}
