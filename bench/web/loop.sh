#!/bin/sh
# Builds the native run benchmark (Release) and its browser build, then runs
# bench/web/loop.mjs: the interpreter's loop in Chromium against native.
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/deps" test
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUNDRIX_TESTS=OFF -DTUNDRIX_BENCH=ON >/dev/null
cmake --build "$root/build/release" --target tundrix_bench_run
NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
export NODE_PATH
emcmake cmake -S "$root" -B "$root/build/web-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTUNDRIX_TESTS=OFF -DTUNDRIX_BENCH=OFF >/dev/null
cmake --build "$root/build/web-build" --target tundrix_bench_loop
[ -d "$root/tests/web/node_modules" ] || npm ci --prefix "$root/tests/web"
TUNDRIX_BENCH_SITE="$root/build/web-build/bench-site" TUNDRIX_BENCH_RUN="$root/build/release/bench/tundrix_bench_run" \
  NODE_PATH="$root/tests/web/node_modules:$NODE_PATH" node "$root/bench/web/loop.mjs"
