#!/bin/sh
# Under a virtual display: Kalvisto starts in its window on a copy of the
# device folder for people, shows the learning list of the generated data
# (a screenshot holds the navy of the characters and the panels' blue), opens
# the Review window with a tap on "Review List", and ends.
#   kalvisto-under-xvfb.sh PROGRAM DEVICE_FOLDER
set -u
program="$1"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cp -a "$2" "$work/device"
HANDHELD_DEVICE=pocketpc HANDHELD_ZOOM=1 HANDHELD_AUDIO=virtual HANDHELD_LAUNCH=record HANDHELD_DEVICE_DIR="$work/device" \
    "$program" >"$work/out.txt" 2>&1 &
pid=$!
window=""
for i in $(seq 1 900); do
    window=$(xdotool search --name Kalvisto 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before its window opened:"; cat "$work/out.txt"; exit 1
    fi
    sleep 0.1
done
if [ -z "$window" ]; then echo "no Kalvisto window"; cat "$work/out.txt"; exit 1; fi
sleep 2
count() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:mean*w*h]" info:
}
import -window "$window" "$work/main.png" || { echo "no screenshot"; exit 1; }
navy=$(count "$work/main.png" "rgb(0,0,128)")
blue=$(count "$work/main.png" "rgb(0,0,192)")
echo "main window: navy pixels $navy, label blue pixels $blue"
[ "${navy%.*}" -gt 200 ] && [ "${blue%.*}" -gt 100 ] || { echo "the main window does not show the learning list and panels"; exit 1; }
# "Review List" at (126, 193) of the main window, below the 26-pixel top bar.
xdotool mousemove --window "$window" 170 230 click 1
sleep 2
import -window "$window" "$work/review.png" || { echo "no screenshot"; exit 1; }
after=$(count "$work/review.png" "rgb(0,0,128)")
echo "review window: navy pixels $after"
# The character drawn large is far more navy than the list's small ones.
[ "${after%.*}" -gt "$(( ${navy%.*} + 500 ))" ] || { echo "the Review window did not open"; exit 1; }
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "Kalvisto showed its main window and its Review window"
