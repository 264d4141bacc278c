# shellcheck shell=sh
# Sourced by the test runners that compare what tundrix printed with a file of
# what it must print (tests/e2e/run_case.sh, tests/examples/run_example.sh,
# tests/listing/run_listing.sh).
# A runner calls begin_case, runs tundrix in $work and ends with
# compare_expected.

# absolute PATH: the path made absolute against the current folder.
absolute() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s/%s\n' "$(pwd)" "$1" ;;
  esac
}

# begin_case KIND SUFFIX "$@"
# Checks that the runner was given two arguments, TUNDRIX and a case file
# NAME.SUFFIX, and sets tundrix and case_file (both absolute), expected
# (NAME.expected beside the case file) and work (a fresh folder named after
# KIND, removed when the runner ends). Ends the runner on a wrong call.
# shellcheck disable=SC2034  # the variables are the runner's
begin_case() {
  kind=$1
  suffix=$2
  shift 2
  if [ $# -ne 2 ]; then
    echo "usage: $0 TUNDRIX NAME$suffix" >&2
    exit 2
  fi
  tundrix=$(absolute "$1")
  case_file=$(absolute "$2")
  expected="${case_file%"$suffix"}.expected"
  work=$(mktemp -d "${TMPDIR:-/tmp}/tundrix-$kind.XXXXXX") || exit 1
  trap 'rm -rf "$work"' EXIT
}

# run_headless SCRIPT
# Runs SCRIPT headless in $work with $work/documents as the documents folder
# and the random generator seeded with 1; what it prints goes to
# $work/actual. Ends the runner when tundrix fails.
run_headless() {
  (cd "$work" && "$tundrix" --headless "$1" --documents "$work/documents" --seed 1) \
    >"$work/actual" 2>"$work/errors"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: tundrix ended with status $status"
    cat "$work/errors"
    exit 1
  fi
}

# compare_expected EXPECTED ACTUAL WHAT [SHOW]
# With REBASELINE=1 copies ACTUAL over EXPECTED. Otherwise returns 0 when the
# two files are the same, and 1 when EXPECTED is missing or they differ; a
# difference is shown as a diff in which a bar marks where each line ends, so
# that trailing spaces can be seen. WHAT names ACTUAL in the message ("the
# output"); SHOW, if given, is a command whose output comes before the diff.
# The marked copies are written next to ACTUAL.
compare_expected() {
  if [ "${REBASELINE:-0}" = 1 ]; then
    cp "$2" "$1" || return 1
    echo "rewrote $1"
    return 0
  fi

  if [ ! -f "$1" ]; then
    echo "FAIL: $1 is missing (REBASELINE=1 makes it)"
    return 1
  fi

  if ! cmp -s "$1" "$2"; then
    marked=$(dirname "$2")
    sed 's/$/|/' "$1" >"$marked/expected.marked"
    sed 's/$/|/' "$2" >"$marked/actual.marked"
    echo "FAIL: $3 differs from $1 (- expected, + actual)"
    if [ $# -ge 4 ]; then "$4"; fi
    diff -u "$marked/expected.marked" "$marked/actual.marked" | tail -n +3
    return 1
  fi
  return 0
}
