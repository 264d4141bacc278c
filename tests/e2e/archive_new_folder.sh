#!/bin/sh
# A newcomer's first ARCHIVE: the program folder did not exist, so it was
# made at start-up (the banner welcomes a newcomer) and received the example programs (and their data files,
# which are not listed). The list shows each example with the lines LOAD
# reads and the time of its last change; Enter loads the chosen one.
# The examples are written when the run starts, so the times they show are
# those of this run: each is checked against its file's own time, then
# replaced by DATE before the screens are compared with the ones below.
#   archive_new_folder.sh TUNDRIX
set -u
. "$(dirname "$0")/e2e_common.sh"

cat >"$work/new.script" <<'SCRIPT'
line ARCHIVE
screen
key T
key ENTER
screen
SCRIPT

run_headless new.script

folder="$work/documents/Tundrix Basic"
[ -f "$folder/PICTURE.bmp" ] || { echo "FAIL: the examples' data file PICTURE.bmp is missing"; exit 1; }

# Rows of the list: NAME COUNT YYYY-MM-DD HH:MM.
shown=$(sed -n '2,21p' "$work/actual" | grep -E ' [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} *$')
[ -n "$shown" ] || { echo "FAIL: no program is listed"; cat "$work/actual"; exit 1; }
while read -r name _ day minute; do
  file="$folder/$name.TundrixBasic.txt"
  if [ ! -f "$file" ]; then
    fail "$name is listed but $file does not exist"
    continue
  fi
  changed=$(date -r "$file" '+%Y-%m-%d %H:%M')
  if [ "$day $minute" != "$changed" ]; then
    fail "$name shows $day $minute, its file was last changed $changed"
  fi
done <<ROWS
$shown
ROWS

sed -E 's/ [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}( *)$/ DATE            \1/' "$work/actual" >"$work/masked"
cat >"$work/wanted" <<'SCREENS'
ARCHIVE  9 PROGRAMS                     
ADVENTURE          695 DATE             
BALL               271 DATE             
CATCH              564 DATE             
FONT               496 DATE             
JUKEBOX            322 DATE             
LIGHTHOUSE         644 DATE             
PICTURE            250 DATE             
REACTION           390 DATE             
TABLES             394 DATE             
                                        
                                        
                                        
                                        
                                        
                                        
                                        
                                        
                                        
                                        
                                        
ESC ENTER LOAD F5 RUN DEL TAB AUTOSAVES 
                                        
--- TUNDRIX BASIC ---                   
                                        
? 2026 TUNDRIX BASIC CONTRIBUTORS       
FREE SOFTWARE UNDER THE MIT LICENSE.    
                                        
VERSION 0.3F (OPEN BETA)                
                                        
TYPE "HELP" FOR HELP.                   
TYPE "BETA" FOR KNOWN LIMITATIONS.      
TYPE "EXIT" TO EXIT.                    
                                        
EDITOR READY.                           
                                        
NEW HERE? TYPE TUTORIAL.                
                                        
ARCHIVE                                 
                                        
TABLES LOADED. 394 LINES.               
                                        
_                                       
                                        
SCREENS
if ! cmp -s "$work/wanted" "$work/masked"; then
  fail "the screens differ (- wanted, + shown, times replaced by DATE; a bar marks each line's end)"
  sed 's/$/|/' "$work/wanted" >"$work/wanted.marked"
  sed 's/$/|/' "$work/masked" >"$work/masked.marked"
  diff -u "$work/wanted.marked" "$work/masked.marked" | tail -n +3
fi
[ "$failures" -eq 0 ]
