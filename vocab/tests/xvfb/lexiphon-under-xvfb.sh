#!/bin/sh
# Under a virtual display: the real program in its window, on a device folder
# with a word file whose words already count as known in Meaning MC. The
# stylus (the mouse) taps "Word MC", then the first row of the choices; the
# answer reaches the score file at once: the word asked first either counts as
# known in Word MC (a right pick) or has all its counters cleared (a wrong one).
#   lexiphon-under-xvfb.sh PROGRAM PROGRAM_FOLDER READER
set -u
reader="$3"
. "$(dirname "$0")/start-lexiphon.sh"
mkdir -p "$device/Program Files/Lexiphon/data"
python3 -c '
import json
print(json.dumps([["\u4e00%c_\u4e00%c" % (0x4e00 + i, 0x4e00 + i), "p%d" % i, "meaning %d" % i, "", ""] for i in range(12)]))
' | python3 "$reader" words write "$device/My Documents/LXPN/Words.xwf" || exit 1
initial='{"scores": [[0, 0, 1, 0, 0], [0, 0, 1, 0, 0], [0, 0, 1, 0, 0], [0, 0, 1, 0, 0], [0, 0, 1, 0, 0], [0, 0, 1, 0, 0], [0, 0, 1, 0, 0], [0, 0, 1, 0, 0], [0, 0, 1, 0, 0], [0, 0, 1, 0, 0], [0, 0, 1, 0, 0], [0, 0, 1, 0, 0]], "completed": 0, "list": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]}'
echo "$initial" | python3 "$reader" scores write "$device/Program Files/Lexiphon/data/Words.sf" || exit 1

start_program
# Until the first frame is up (a window not yet drawn is all black).
for i in $(seq 1 300); do
    import -window "$window" "$work/shot.png" 2>/dev/null &&
        [ "$(convert "$work/shot.png" -format "%[fx:maxima]" info:)" != 0 ] && break
    sleep 0.1
done
tap() {
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1
    sleep 0.2
    xdotool mouseup 1
    sleep 1
}
# "Word MC" at (44, 165) of the main window, below the 26-pixel top bar.
tap 74 202
# The first row of the choices: the pane at (18, 87) of the exercise window.
tap 78 121
import -window "$window" "$work/after.png" 2>/dev/null
scores=$(python3 "$reader" scores read "$device/Program Files/Lexiphon/data/Words.sf") || exit 1
stop_program
echo "scores: $scores"
python3 - "$scores" <<'PY' || { echo "the tap answered nothing"; cat "$work/out.txt"; exit 1; }
import json, sys
state = json.loads(sys.argv[1])
changed = [(w, s) for w, s in enumerate(state["scores"]) if s != [0, 0, 1, 0, 0]]
assert len(changed) == 1, changed
word, s = changed[0]
assert s in ([0, 1, 1, 0, 0], [0, 0, 0, 0, 0]), s
print("word %d answered %s" % (word, "right" if s[1] else "wrong"))
PY
echo "the program answered an exercise by the stylus"
