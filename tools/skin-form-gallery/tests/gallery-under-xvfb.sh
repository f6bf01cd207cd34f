#!/bin/sh
# Under a virtual display: the gallery program opens its window, which shows
# its form (a screenshot of the window is mostly not black), and ends.
set -u
program="$1"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
HANDHELD_DEVICE_DIR="$work/device" "$program" >"$work/out.txt" 2>&1 &
pid=$!
window=""
for i in $(seq 1 900); do
    window=$(xdotool search --name "skin-form-gallery" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before its window opened:"; cat "$work/out.txt"; exit 1
    fi
    sleep 0.1
done
if [ -z "$window" ]; then echo "no window named skin-form-gallery"; cat "$work/out.txt"; exit 1; fi
sleep 1
import -window "$window" "$work/shot.png" || { echo "no screenshot"; exit 1; }
# The form's white paper and its steel-blue buttons must show: pixels of each colour in the shot.
count() {
    convert "$work/shot.png" -fill black +opaque "$1" -fill white -opaque "$1" -format "%[fx:mean*w*h]" info:
}
white=$(count "rgb(255,255,255)")
button=$(count "rgb(70,110,160)")
echo "white pixels: $white, button pixels: $button"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ "${white%.*}" -gt 1000 ] && [ "${button%.*}" -gt 1000 ] || { echo "the window does not show the form"; exit 1; }
echo "the gallery's window showed its form"
