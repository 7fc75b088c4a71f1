#!/bin/sh
# A stand-in for Ferrowind and for the tools program. It keeps its state in a folder: the one it lies
# in, or, when HALVORN_FAKE_COMPANION_HOME is set, the sub-folder of that named like its own folder
# (so one setting serves both companions). There it appends its arguments (one a line, then "---")
# to args.txt, answers a calendar list from list.ini ("/calendarlist[...]") or list.xml ("-l <file>")
# when those exist, and ends with the code in the file "exit" (0 without one).
dir="$(dirname "$0")"
if [ -n "${HALVORN_FAKE_COMPANION_HOME:-}" ]; then
  dir="$HALVORN_FAKE_COMPANION_HOME/$(basename "$dir")"
  mkdir -p "$dir"
fi
printf '%s\n' "$@" >> "$dir/args.txt"
echo --- >> "$dir/args.txt"
prev=''
for a in "$@"; do
  case "$a" in
    /calendarlist*) f=$(printf '%s' "$a" | sed -e 's/^\/calendarlist\["//' -e 's/"\]$//')
      if [ -f "$dir/list.ini" ]; then cp "$dir/list.ini" "$f"; fi ;;
  esac
  if [ "$prev" = -l ] && [ -f "$dir/list.xml" ]; then cp "$dir/list.xml" "$a"; fi
  prev=$a
done
exit "$(cat "$dir/exit" 2>/dev/null || echo 0)"
