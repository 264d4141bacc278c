#!/bin/sh
# Compiles one program with `tundrix --listing` and compares what it prints,
# followed by a last line "exit N" with its exit status, with NAME.expected.
#   run_listing.sh TUNDRIX NAME.TundrixBasic.txt
# REBASELINE=1 rewrites the expected file from this run instead of comparing;
# read the new file against the language's rules before keeping it.
set -u

# shellcheck source=../compare_expected.sh
. "$(dirname "$0")/../compare_expected.sh"

begin_case listing .TundrixBasic.txt "$@"
program=$case_file

(cd "$work" && "$tundrix" --listing "$program") >"$work/actual" 2>"$work/errors"
echo "exit $?" >>"$work/actual"

if [ -s "$work/errors" ]; then
  echo "FAIL: tundrix wrote to standard error:"
  cat "$work/errors"
  exit 1
fi

show_program() {
  echo "program:"
  sed 's/^/  | /' "$program"
}

compare_expected "$expected" "$work/actual" "the listing" show_program
