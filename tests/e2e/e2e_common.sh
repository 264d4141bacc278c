# shellcheck shell=sh
# Sourced by the end-to-end tests that check more than one screen (a file
# written, a picture, an exit status).
#   . e2e_common.sh TUNDRIX
# Sets tundrix (absolute) and work (a fresh folder holding an empty
# documents/, removed at the end), and gives fail, need_imagemagick and,
# from compare_expected.sh, run_headless.

# shellcheck source=../compare_expected.sh
. "$(dirname "$0")/../compare_expected.sh"

tundrix=$(absolute "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/tundrix-e2e.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/documents"

# fail MESSAGE: tells of a failure and goes on; the test ends with
# [ "$failures" -eq 0 ].
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

# need_imagemagick TOOL...: skips the test (status 77) when a tool is missing.
need_imagemagick() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool (ImageMagick) is missing"; exit 77; }
  done
}
