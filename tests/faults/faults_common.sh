# shellcheck shell=sh
# Sourced by the tests that make faults for real (a full disk, a folder that
# may not be written, signals, a missing documents folder).
#   . faults_common.sh TUNDRIX
# Sets tundrix (absolute), here (this folder) and work (a fresh folder,
# removed at the end), and gives fail, skip, mount_namespace and check_output.

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../compare_expected.sh
. "$here/../compare_expected.sh"

tundrix=$(absolute "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/tundrix-faults.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

# mount_namespace: sets namespace to the command that runs a command in a
# mount namespace of its own (where a small tmpfs can be mounted), or skips.
mount_namespace() {
  if [ "$(id -u)" -eq 0 ]; then
    namespace="unshare --mount"
  elif unshare --map-root-user --mount true 2>/dev/null; then
    namespace="unshare --map-root-user --mount"
  else
    skip "no mount namespace for a small tmpfs"
  fi
}

# check_output NAME: what the last run printed ($work/actual) must be
# $here/NAME.expected.
check_output() {
  compare_expected "$here/$1.expected" "$work/actual" "the output" || exit 1
}

# wait_for_file FILE TEXT WHAT: waits until FILE holds TEXT (60 s at most).
wait_for_text() {
  tries=0
  until grep -q "$2" "$1" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 600 ] && fail "$3"
    sleep 0.1
  done
}
