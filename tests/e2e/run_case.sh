#!/bin/sh
# Runs one headless case and compares what it prints with NAME.expected.
#   run_case.sh TUNDRIX NAME.script
# The case runs in a fresh folder that also stands for the documents folder's
# parent, with the random generator seeded with 1. Files a case needs (a text
# for `settextclip`, a program file under documents/Tundrix Basic) are kept in
# the folder NAME.files beside it and copied into that folder first. Files
# too many to keep (a folder of 300 programs) are made by NAME.setup, shell
# commands run in that folder after the copy. Every file given to a case this
# way was last changed at one fixed moment, so that lists that show the time
# of a file's last change (ARCHIVE) read the same on every run.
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
setup="${script%.script}.setup"
if [ -f "$setup" ]; then
  (cd "$work" && sh "$setup") || { echo "FAIL: $setup failed"; exit 1; }
fi
find "$work/documents" -exec touch -h -d '2001-02-03 04:05:06' {} + || exit 1

run_headless "$script"

compare_expected "$expected" "$work/actual" "the output"
