#!/bin/sh
# Makes the README's pictures: each NAME.script beside this file is played by
# the headless machine in a new program folder, with a fixed random seed, and
# leaves NAME.png in OUT.
#   make.sh TUNDRIX OUT
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
tundrix="$(cd "$(dirname "$1")" && pwd)/${1##*/}"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for script in "$here"/*.script; do
  name="${script##*/}"
  name="${name%.script}"
  rm -rf "$work/documents"
  mkdir "$work/documents"
  (cd "$work" && "$tundrix" --headless "$script" --documents documents --seed 1 >/dev/null)
  mv "$work/$name.png" "$out/$name.png"
done
