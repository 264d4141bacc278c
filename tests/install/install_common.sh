# shellcheck shell=sh
# Sourced by the checks of the installed files and of the Debian package.
#   . install_common.sh BUILD SOURCE
# Sets build and source (absolute), work (a fresh folder, removed at the end)
# and gives fail, skip, need, install_into, expected_files and files_under.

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

# expected_files: every file `cmake --install` puts under its prefix,
# relative, sorted.
expected_files() {
  {
    echo bin/tundrix
    echo share/applications/tundrix.desktop
    for size in 16 22 24 32 48 64 128 256; do
      echo "share/icons/hicolor/${size}x$size/apps/tundrix.png"
    done
    echo share/icons/hicolor/scalable/apps/tundrix.svg
    echo share/mime/packages/tundrix.xml
    echo share/metainfo/org.example.tundrix.metainfo.xml
    echo share/man/man1/tundrix.1
    for doc in README.md docs/LANGUAGE.md copyright; do echo "share/doc/tundrix/$doc"; done
    for picture in "$source"/docs/screenshots/*.png; do
      echo "share/doc/tundrix/docs/screenshots/${picture##*/}"
    done
    for example in "$source"/examples/*.TundrixBasic.txt "$source"/examples/*.bmp; do
      echo "share/doc/tundrix/examples/${example##*/}"
    done
  } | LC_ALL=C sort
}

# files_under FOLDER: every file and link under FOLDER, relative, sorted.
files_under() {
  (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}
