#!/bin/sh
# Under a virtual display: Kalvisto starts in its window on a copy of the
# device folder for people, shows the learning list of the generated data
# (a screenshot holds the navy of the characters and the panels' blue), opens
# the Review window with a tap on "Review List", closes it, opens the stroke
# practice with "Stroke Order", and traces the first character stroke by
# stroke with xdotool drags until the judge calls it complete (its Restart
# button, greyed while practising, turns navy), and ends it with Exit.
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
count() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:mean*w*h]" info:
}
# Looks again every half second, up to a minute (a sanitizer build on a busy machine is slow): true once "$@" holds.
until_true() {
    for i in $(seq 1 120); do
        "$@" && return 0
        sleep 0.5
    done
    return 1
}
main_shown() {
    import -window "$window" "$work/main.png" || return 1
    navy=$(count "$work/main.png" "rgb(0,0,128)")
    blue=$(count "$work/main.png" "rgb(0,0,192)")
    [ "${navy%.*}" -gt 200 ] && [ "${blue%.*}" -gt 100 ]
}
until_true main_shown || { echo "the main window does not show the learning list and panels"; exit 1; }
echo "main window: navy pixels $navy, label blue pixels $blue"
# "Review List" at (126, 193) of the main window, below the 26-pixel top bar.
xdotool mousemove --window "$window" 170 230 click 1
# The character drawn large is far more navy than the list's small ones.
review_shown() {
    import -window "$window" "$work/review.png" || return 1
    after=$(count "$work/review.png" "rgb(0,0,128)")
    [ "${after%.*}" -gt "$(( ${navy%.*} + 500 ))" ]
}
until_true review_shown || { echo "the Review window did not open"; exit 1; }
echo "review window: navy pixels $after"
# "Close" at (8, 241) of the Review window, which stands where the main window does.
xdotool mousemove --window "$window" 30 278 click 1
until_true main_shown || { echo "the Review window did not close"; exit 1; }
# "Stroke Order" at (126, 241), then " Practice" at (146, 63) of the practice window.
xdotool mousemove --window "$window" 170 278 click 1
# Restart at (146, 89): the navy of its caption when enabled.
restart() {
    import -window "$window" -crop 80x22+146+115 +repage "$work/restart.png" && count "$work/restart.png" "rgb(0,0,128)"
}
# The practice window's Strokes button at (146, 11), held pressed: its caption in blue.
practice_shown() {
    import -window "$window" -crop 80x22+146+37 +repage "$work/strokes.png" || return 1
    n=$(count "$work/strokes.png" "rgb(0,0,192)")
    [ "${n%.*}" -gt 20 ]
}
until_true practice_shown || { echo "the stroke practice did not open"; exit 1; }
xdotool mousemove --window "$window" 180 100 click 1
sleep 1
before=$(restart)
here=$(dirname "$0")
python3 "$here/trace_path.py" "$work/device/Program Files/Kalvisto/chars.dat" 1 10 36 "$window" >"$work/strokes.txt" \
    || { echo "no strokes for the character"; exit 1; }
while read -r stroke; do
    # shellcheck disable=SC2086
    xdotool $stroke
done <"$work/strokes.txt"
complete() {
    after=$(restart)
    [ "${after%.*}" -gt 20 ]
}
until_true complete
echo "restart button: navy pixels $before while practising, $after after the strokes"
import -window "$window" "$work/practice.png"
[ "${before%.*}" -lt 5 ] && [ "${after%.*}" -gt 20 ] || {
    echo "the judge did not call the character complete"
    if [ -n "${SV_XVFB_SHOTS:-}" ]; then cp "$work"/*.png "$SV_XVFB_SHOTS"/; fi
    exit 1
}
if [ -n "${SV_XVFB_SHOTS:-}" ]; then cp "$work"/*.png "$SV_XVFB_SHOTS"/; fi
# "Exit" on the menu bar, under the screen's last 26 pixels, ends the program.
xdotool mousemove --window "$window" 195 307 click 1
ended() { ! kill -0 "$pid" 2>/dev/null; }
until_true ended || { echo "the program did not end on Exit"; exit 1; }
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "the program ended with $status on Exit:"; cat "$work/out.txt"; exit 1; }
echo "Kalvisto showed its main window and its Review window, a character traced in practice was complete, and Exit ended it"
