#!/bin/sh
# Compiles one program with `tundrix --listing` and compares what it prints,
# followed by a last line "exit N" with its exit status, with NAME.expected.
#   run_listing.sh TUNDRIX NAME.TundrixBasic.txt
# REBASELINE=1 rewrites the expected file from this run instead of comparing;
# read the new file against the language's rules before keeping it.
set -u

absolute() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s/%s\n' "$(pwd)" "$1" ;;
  esac
}

if [ $# -ne 2 ]; then
  echo "usage: $0 TUNDRIX NAME.TundrixBasic.txt" >&2
  exit 2
fi
tundrix=$(absolute "$1")
program=$(absolute "$2")
expected="${program%.TundrixBasic.txt}.expected"

work=$(mktemp -d "${TMPDIR:-/tmp}/tundrix-listing.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

(cd "$work" && "$tundrix" --listing "$program") >"$work/actual" 2>"$work/errors"
echo "exit $?" >>"$work/actual"

if [ -s "$work/errors" ]; then
  echo "FAIL: tundrix wrote to standard error:"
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
  echo "FAIL: the listing differs from $expected (- expected, + actual)"
  echo "program:"
  sed 's/^/  | /' "$program"
  diff -u "$work/expected.marked" "$work/actual.marked" | tail -n +3
  exit 1
fi
