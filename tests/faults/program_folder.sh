#!/bin/sh
# Where programs go when the documents folder is missing or blocked: a
# missing one is made with its parents; when "Tundrix Basic" cannot be made
# there, the data folder takes it and one line on standard error says so.
# Never the current folder.
#   program_folder.sh TUNDRIX
set -u
. "$(dirname "$0")/faults_common.sh"

printf 'line 0 PRINTLINE "FOUND"\n' >"$work/script"
mkdir "$work/here" "$work/home"
printf 'in the way' >"$work/plain-file"
mkdir "$work/blocked"
printf 'in the way' >"$work/blocked/Tundrix Basic"

# DOCUMENTS XDG_DATA_HOME WHERE WARNS: the program folder that WHERE names
# (relative to $work, "?" for a space) must receive the autosave; WARNS is "warns" when
# standard error must hold one line naming it. "-" stands for unset.
while read -r documents data where warns; do
  where=$(printf '%s' "$where" | tr '?' ' ')
  rm -rf "$work/here/"* "$work/home/.local"
  [ "$data" = - ] && unset XDG_DATA_HOME || export XDG_DATA_HOME="$work/$data"
  (cd "$work/here" && HOME="$work/home" "$tundrix" --headless "$work/script" --documents "$work/$documents") \
    >"$work/out" 2>"$work/err" || fail "--documents $documents: status $?: $(cat "$work/err")"
  autosave="$work/$where/AUTOSAVE.TundrixBasic.txt"
  [ "$(cat "$autosave" 2>/dev/null)" = "$(printf 'PRINTLINE "FOUND"\r')" ] ||
    fail "--documents $documents: no autosave in $where"
  [ -z "$(ls -A "$work/here")" ] || fail "--documents $documents: files in the current folder: $(ls -A "$work/here")"
  if [ "$warns" = warns ]; then
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "$work/$where" "$work/err" ||
      fail "--documents $documents: the warning does not name $where: $(cat "$work/err")"
  else
    [ ! -s "$work/err" ] || fail "--documents $documents: unexpected warning: $(cat "$work/err")"
  fi
done <<'TABLE'
new/deeper            -     new/deeper/Tundrix?Basic          quiet
blocked               data  data/Tundrix?Basic                warns
plain-file            data  data/Tundrix?Basic                warns
plain-file/below      -     home/.local/share/Tundrix?Basic   warns
TABLE
echo "program folder tests passed"
