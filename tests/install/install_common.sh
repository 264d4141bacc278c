# shellcheck shell=sh
# Sourced by the checks of the installed files and of the Debian package.
#   . install_common.sh BUILD SOURCE
# Sets build and source (absolute), work (a fresh folder, removed at the end)
# and gives fail, skip, need and install_into.

build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
work=$(mktemp -d "${TMPDIR:-/tmp}/tundrix-install.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

# need TOOL...: skips the test when a tool is missing.
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
  done
}

# install_into CMAKE PREFIX: what `cmake --install` puts under PREFIX.
install_into() {
  "$1" --install "$build" --prefix "$2" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    fail "cmake --install failed"
  }
}

# files_under FOLDER: every file and link under FOLDER, relative, sorted.
files_under() {
  (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}
