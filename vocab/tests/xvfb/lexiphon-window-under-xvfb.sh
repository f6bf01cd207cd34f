#!/bin/sh
# Under a virtual display: the real program in its window on a device folder
# with one word file of twelve words, as the program's tests start it. Its
# first picture is the main window the tests keep (every text uncovered, the
# exercise buttons clear of the to-do column), pixel for pixel.
#   lexiphon-window-under-xvfb.sh PROGRAM PROGRAM_FOLDER READER GOLDEN
set -u
reader="$3"
golden="$4"
. "$(dirname "$0")/start-lexiphon.sh"
python3 -c '
import json
print(json.dumps([["w%d_W%d" % (i, i), "p%d" % i, "meaning %d" % i, "", ""] for i in range(12)]))
' | python3 "$reader" words write "$device/My Documents/LXPN/Sample.xwf" || exit 1

start_program
# Until the picture is the kept one, or a minute has passed (a window not yet
# drawn is black, one being drawn is part of the picture).
differing=""
for i in $(seq 1 600); do
    if import -window "$window" "$work/shot.png" 2>/dev/null; then
        differing=$(compare -metric AE "$work/shot.png" "$golden" "$work/diff.png" 2>&1 >/dev/null)
        [ "$differing" = 0 ] && break
    fi
    sleep 0.1
done
stop_program
if [ "$differing" != 0 ]; then
    echo "the window differs from $golden in ${differing:-every} pixel(s)"
    identify "$work/shot.png" 2>&1
    cat "$work/out.txt"
    exit 1
fi
echo "the program's window shows the main window as kept"
