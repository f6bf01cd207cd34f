#!/bin/sh
# Under a virtual display: the platform gallery opens its window, which shows
# its first page (a screenshot of the window shows the page's grey and the white
# of its page chooser and boxes), and ends.
set -u
program="$1"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
HANDHELD_DEVICE_DIR="$work/device" "$program" >"$work/out.txt" 2>&1 &
pid=$!
window=""
for i in $(seq 1 900); do
    window=$(xdotool search --name "platform-gallery" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before its window opened:"; cat "$work/out.txt"; exit 1
    fi
    sleep 0.1
done
if [ -z "$window" ]; then echo "no window named platform-gallery"; cat "$work/out.txt"; exit 1; fi
sleep 1
import -window "$window" "$work/shot.png" || { echo "no screenshot"; exit 1; }
# The dialog grey of the page and the white of the boxes must show: pixels of each colour in the shot.
count() {
    convert "$work/shot.png" -fill black +opaque "$1" -fill white -opaque "$1" -format "%[fx:mean*w*h]" info:
}
white=$(count "rgb(255,255,255)")
grey=$(count "rgb(192,192,192)")
echo "white pixels: $white, grey pixels: $grey"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ "${white%.*}" -gt 1000 ] && [ "${grey%.*}" -gt 1000 ] || { echo "the window does not show the page"; exit 1; }
echo "the platform gallery's window showed its page"
