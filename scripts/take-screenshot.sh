#!/bin/sh
# Takes docs/screenshot.png: builds the editor, runs it in a virtual X display
# on a fresh plan folder, and plays a person's clicks and keystrokes with
# xdotool (boxes, two object types, two items), then captures the window.
# Needs: xvfb xauth xdotool x11-apps imagemagick (apt-get install them).
# Usage: sh scripts/take-screenshot.sh   (from the repository root)
set -eu
if [ -z "${STOWDEX_IN_XVFB:-}" ]; then
    root=$(cd "$(dirname "$0")/.." && pwd)
    cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DSTOWDEX_SANITIZE=OFF -DSTOWDEX_BUILD_TESTS=OFF
    cmake --build "$root/build/release" --target Stowdex
    STOWDEX_IN_XVFB=1 STOWDEX_ROOT="$root" exec xvfb-run -a -s "-screen 0 1366x768x24" sh "$0"
fi
plan=$(mktemp -d)
cd "$plan"
"$STOWDEX_ROOT/build/release/Stowdex" 2>/dev/null &
app=$!
sleep 3
for name in Attic Garage "Shelf 2" Cellar Workshop; do
  xdotool mousemove 1188 69 click 1; sleep 1
  xdotool type --delay 20 "$name"; xdotool key Return; sleep 1
done
xdotool mousemove 1188 121 click 1; sleep 2
cell() { xdotool mousemove $1 $2 click 1; sleep 0.3; xdotool type --delay 20 "$3"; }
cell 132 89 "Tools"; cell 132 125 "Brand"; cell 132 149 "Bought on"; cell 132 173 "Warranty until"
cell 207 89 "Books"; cell 207 125 "Author"; cell 207 149 "Lent to"
xdotool mousemove 890 551 click 1; sleep 2
field() { xdotool mousemove $1 $2 click 1; sleep 0.2; xdotool key ctrl+a; xdotool type --delay 20 "$3"; sleep 0.2; }
# A tool in the Garage
xdotool mousemove 483 43 click 1; sleep 1
xdotool mousemove 1188 95 click 1; sleep 1
xdotool mousemove 320 84 click 1; sleep 1
xdotool mousemove 185 68 click 1; sleep 1; xdotool key Home Return; sleep 1
field 240 44 "Cordless drill"; field 185 162 "Makita"; field 185 184 "03/14/2024"; field 185 206 "03/14/2027"
# A book in the Cellar
xdotool mousemove 405 43 click 1; sleep 1
xdotool mousemove 1188 95 click 1; sleep 1
xdotool mousemove 320 84 click 1; sleep 1
xdotool mousemove 185 68 click 1; sleep 1; xdotool key Home Down Return; sleep 1
field 240 44 "Cooking at home"; field 185 162 "M. Hazan"; field 185 184 "Anna"; field 185 544 "35"
xdotool mousemove 700 400 click 1; sleep 0.5
xdotool mousemove 330 84 click 1; sleep 1
xwd -root -silent | convert xwd:- -crop 1320x700+0+0 +repage "$STOWDEX_ROOT/docs/screenshot.png"
kill "$app"
rm -rf "$plan"
