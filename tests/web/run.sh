#!/bin/sh
# The browser tests: Debian's Chromium, driven by playwright-core from
# tests/web/node_modules, against the site that scripts/web built.
#   run.sh SITE TUNDRIX
# scripts/test builds the site and installs the npm package first; without
# them the tests are skipped (status 77) and say why.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
site="$1"
for need in "$site/index.html" "$site/tundrix.js" "$site/tundrix.wasm"; do
  [ -f "$need" ] || { echo "SKIP: no $need (scripts/web --build-only makes it)"; exit 77; }
done
[ -d "$here/node_modules/playwright-core" ] || { echo "SKIP: no playwright-core (npm ci --prefix tests/web)"; exit 77; }
command -v chromium >/dev/null 2>&1 || [ -n "${CHROMIUM:-}" ] || { echo "SKIP: no chromium"; exit 77; }
cd "$here" || exit 1
TUNDRIX_SITE="$site" TUNDRIX="$2" exec node --test --test-concurrency=1 --test-reporter=spec ./*.test.mjs
