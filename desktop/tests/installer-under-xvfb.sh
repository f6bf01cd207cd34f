#!/bin/sh
# Under a virtual display: the installer opens its window wholly on a desktop
# of 1024x768, moves by as much as its caption is dragged, and its four
# steps, clicked with xdotool, convert the whole sample dictionary (the lines
# too long for the device left out, as its message says) and copy the data
# file to the connected device (compared with cmp); Exit then ends it with 0.
# Screenshots show the steps panel's blue, a button's tooltip and the
# message boxes.
#   installer-under-xvfb.sh PROGRAM DESKTOP_FOLDER
set -u
program="$1"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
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
fail() { echo "$1"; cat "$work/out.txt"; exit 1; }
# The screen's pixels of a colour (within a few levels) in a rectangle: X Y W H COLOUR.
count() {
    import -window "$window" "$work/shot.png" || fail "no screenshot"
    convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -fuzz 3% -fill black +opaque "$5" -fill white -opaque "$5" \
        -format "%[fx:round(mean*w*h)]" info:
}
# The installer's 551 rows at y 224 would pass the screen's 768: it stands at
# (1024 - 440) / 2 = 292, 768 - 551 = 217: its frame's grey outer line is there.
left=292
top=217
frame=$(count $left $((top + 30)) 1 500 "rgb(128,128,128)")
echo "frame pixels at x $left: $frame"
[ "$frame" -gt 450 ] || fail "the window does not stand wholly on the screen at ($left, $top)"

# Dragged by its caption, it moves by as much as the drag.
xdotool mousemove --window "$window" $((left + 100)) $((top + 10)) mousedown 1
sleep 0.2
xdotool mousemove --window "$window" $((left + 80)) $((top - 5))
sleep 0.2
xdotool mousemove --window "$window" $((left + 60)) $((top - 20)) mouseup 1
sleep 0.5
left=$((left - 40))
top=$((top - 30))
frame=$(count $left $((top + 30)) 1 500 "rgb(128,128,128)")
echo "frame pixels at x $left after the drag: $frame"
[ "$frame" -gt 450 ] || fail "the drag did not move the window by (-40, -30)"

# A button's caption starts 14 pixels in.
click() {
    xdotool mousemove --window "$window" $((left + $1 + 18)) $((top + $2 + 12)) click 1
}
wait_for() {
    for i in $(seq 1 900); do
        [ -f "$1" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended"
        sleep 0.1
    done
    fail "no $1"
}
# A message box shows its navy text over the middle of the window.
box_text() { count $((left + 150)) $((top + 230)) 200 60 "rgb(0,0,128)"; }
answer_box() {
    for i in $(seq 1 300); do
        [ "$(box_text)" -gt 40 ] && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended"
        sleep 0.1
    done
    [ "$(box_text)" -gt 40 ] || fail "no message box: $1"
    cp "$work/shot.png" "$work/box-$2.png"
    # Its OK button has the focus: Enter answers it.
    xdotool key --window "$window" Return
    for i in $(seq 1 100); do
        [ "$(box_text)" -le 40 ] && return 0
        sleep 0.1
    done
    fail "the message box stays: $1"
}

blue=$(count 0 0 1024 768 "rgb(0,0,192)")
echo "steps panel blue pixels: $blue"
[ "$blue" -gt 200 ] || fail "the window does not show the steps"

# Resting the mouse on Exit shows its explanation in a pale yellow tooltip.
xdotool mousemove --window "$window" $((left + 372 + 18)) $((top + 518 + 12))
sleep 0.3
xdotool mousemove --window "$window" $((left + 372 + 19)) $((top + 518 + 12))
sleep 1.8
pale=$(count 0 0 1024 768 "rgb(255,255,230)")
echo "tooltip pixels: $pale"
[ "$pale" -gt 300 ] || fail "no tooltip on the Exit button"

click 75 304
sleep 0.5
click 75 390
wait_for "$work/desktop/My Documents/cedict.gb.dat"
answer_box "the lines left out" left-out
click 75 476
copy="$work/device/Program Files/Morvane's Chinese Dictionary/cedict.gb.dat"
wait_for "$copy"
answer_box "installation complete" done
cmp "$work/desktop/My Documents/cedict.gb.dat" "$copy" || fail "the copy differs"

# Exit ends the program, cleanly.
click 372 518
for i in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Exit did not end the program"
wait "$pid"
code=$?
pid=""
[ "$code" -eq 0 ] || fail "the program ended with $code"
echo "the installer's four steps installed the whole dictionary and Exit ended it"
