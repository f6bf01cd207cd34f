#!/bin/sh
# Under a virtual display: the installer opens its window on a desktop of
# 1024x768, and its four steps, clicked with xdotool, convert the sample
# dictionary and copy the data file to the connected device (compared with
# cmp); screenshots show the steps panel's blue and a button's tooltip.
#   installer-under-xvfb.sh PROGRAM DESKTOP_FOLDER
set -u
program="$1"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cp -a "$2" "$work/desktop"
mkdir -p "$work/device/Program Files/Morvane's Chinese Dictionary"
HANDHELD_DEVICE=desktop HANDHELD_SCREEN=1024x768 HANDHELD_ZOOM=1 HANDHELD_AUDIO=virtual HANDHELD_HOST=window \
HANDHELD_DEVICE_DIR="$work/desktop" HANDHELD_CONNECTED_DEVICE_DIR="$work/device" \
HANDHELD_OPEN_FILE='\My Documents\cedict.gb' "$program" >"$work/out.txt" 2>&1 &
pid=$!
window=""
for i in $(seq 1 900); do
    window=$(xdotool search --name QorbaInstaller 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before its window opened:"; cat "$work/out.txt"; exit 1
    fi
    sleep 0.1
done
if [ -z "$window" ]; then echo "no installer window"; cat "$work/out.txt"; exit 1; fi
sleep 1
# The installer stands at x (1024 - 440) / 2 = 292, y 224; a button's caption starts 14 pixels in.
click() {
    xdotool mousemove --window "$window" $((292 + $1 + 18)) $((224 + $2 + 12)) click 1
}
wait_for() {
    for i in $(seq 1 600); do
        [ -f "$1" ] && return 0
        kill -0 "$pid" 2>/dev/null || { echo "the program ended:"; cat "$work/out.txt"; exit 1; }
        sleep 0.1
    done
    echo "no $1"; cat "$work/out.txt"; exit 1
}
import -window "$window" "$work/shot.png" || { echo "no screenshot"; exit 1; }
blue=$(convert "$work/shot.png" -fill black +opaque "rgb(0,0,192)" -fill white -opaque "rgb(0,0,192)" -format "%[fx:mean*w*h]" info:)
echo "steps panel blue pixels: $blue"
[ "${blue%.*}" -gt 200 ] || { echo "the window does not show the steps"; exit 1; }

# Resting the mouse on Exit shows its explanation in a pale yellow tooltip.
xdotool mousemove --window "$window" $((292 + 372 + 18)) $((224 + 518 + 12))
sleep 0.3
xdotool mousemove --window "$window" $((292 + 372 + 19)) $((224 + 518 + 12))
sleep 1.8
import -window "$window" "$work/tip.png" || { echo "no screenshot"; exit 1; }
pale=$(convert "$work/tip.png" -fill black +opaque "rgb(255,255,230)" -fill white -opaque "rgb(255,255,230)" -format "%[fx:mean*w*h]" info:)
echo "tooltip pixels: $pale"
[ "${pale%.*}" -gt 300 ] || { echo "no tooltip on the Exit button"; exit 1; }

click 75 304
sleep 0.5
click 75 390
wait_for "$work/desktop/My Documents/cedict.gb.dat"
sleep 0.5
click 75 476
copy="$work/device/Program Files/Morvane's Chinese Dictionary/cedict.gb.dat"
wait_for "$copy"
for i in $(seq 1 100); do
    grep -q "complete" "$work/out.txt" 2>/dev/null && break
    sleep 0.1
done
cmp "$work/desktop/My Documents/cedict.gb.dat" "$copy" || { echo "the copy differs"; exit 1; }
echo "the installer's four steps installed the dictionary"
