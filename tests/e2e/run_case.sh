#!/bin/sh
# Runs one headless case and compares what it prints with NAME.expected.
#   run_case.sh TUNDRIX NAME.script
# The case runs in a fresh folder that also stands for the documents folder's
# parent, with the random generator seeded with 1. Files a case needs (a text
# for `settextclip`, a program file under documents/Tundrix Basic) are kept in
# the folder NAME.files beside it and copied into that folder first.
# REBASELINE=1 rewrites the expected file from this run instead of comparing.
set -u

# shellcheck source=../compare_expected.sh
. "$(dirname "$0")/../compare_expected.sh"

begin_case e2e .script "$@"
script=$case_file
mkdir "$work/documents"
files="${script%.script}.files"
if [ -d "$files" ]; then
  cp -R "$files/." "$work/" || exit 1
fi

run_headless "$script"

compare_expected "$expected" "$work/actual" "the output"
