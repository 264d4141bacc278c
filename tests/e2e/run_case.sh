#!/bin/sh
# Runs one headless case and compares what it prints with NAME.expected.
#   run_case.sh TUNDRIX NAME.script
# The case runs in a fresh folder that also stands for the documents folder's
# parent, with the random generator seeded with 1. REBASELINE=1 rewrites the
# expected file from this run instead of comparing.
set -u

absolute() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s/%s\n' "$(pwd)" "$1" ;;
  esac
}

if [ $# -ne 2 ]; then
  echo "usage: $0 TUNDRIX NAME.script" >&2
  exit 2
fi
tundrix=$(absolute "$1")
script=$(absolute "$2")
expected="${script%.script}.expected"

work=$(mktemp -d "${TMPDIR:-/tmp}/tundrix-e2e.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/documents"

(cd "$work" && "$tundrix" --headless "$script" --documents "$work/documents" --seed 1) \
  >"$work/actual" 2>"$work/errors"
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: tundrix ended with status $status"
  cat "$work/errors"
  exit 1
fi

if [ "${REBASELINE:-0}" = 1 ]; then
  cp "$work/actual" "$expected"
  echo "rewrote $expected"
  exit 0
fi

if [ ! -f "$expected" ]; then
  echo "FAIL: $expected is missing (REBASELINE=1 makes it)"
  exit 1
fi

if ! cmp -s "$expected" "$work/actual"; then
  # A bar marks where each line ends, so that trailing spaces can be seen.
  sed 's/$/|/' "$expected" >"$work/expected.marked"
  sed 's/$/|/' "$work/actual" >"$work/actual.marked"
  echo "FAIL: the output differs from $expected (- expected, + actual)"
  diff -u "$work/expected.marked" "$work/actual.marked" | tail -n +3
  exit 1
fi
