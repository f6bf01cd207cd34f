#!/bin/sh
# Under a virtual display: the control gallery opens its window, which shows
# the library's controls (a screenshot holds the ruled paper's white and the
# captions' navy), and ends.
#   gallery-under-xvfb.sh PROGRAM DEVICE
set -u
program="$1"
name=$(basename "$program")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
HANDHELD_DEVICE="$2" HANDHELD_ZOOM=1 HANDHELD_AUDIO=virtual HANDHELD_DEVICE_DIR="$work/device" "$program" >"$work/out.txt" 2>&1 &
pid=$!
window=""
for i in $(seq 1 900); do
    window=$(xdotool search --name "$name" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before its window opened:"; cat "$work/out.txt"; exit 1
    fi
    sleep 0.1
done
if [ -z "$window" ]; then echo "no window named $name"; cat "$work/out.txt"; exit 1; fi
sleep 1
import -window "$window" "$work/shot.png" || { echo "no screenshot"; exit 1; }
count() {
    convert "$work/shot.png" -fill black +opaque "$1" -fill white -opaque "$1" -format "%[fx:mean*w*h]" info:
}
white=$(count "rgb(255,255,255)")
navy=$(count "rgb(0,0,128)")
echo "white pixels: $white, navy pixels: $navy"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ "${white%.*}" -gt 1000 ] && [ "${navy%.*}" -gt 50 ] || { echo "the window does not show the controls"; exit 1; }
echo "the gallery's window showed its controls"
