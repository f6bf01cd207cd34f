# Sourced by the scripts under a virtual display: a device folder in a work
# folder of its own, with the program folder installed in it, and the real
# program started on it in its window. It reads the caller's arguments
# PROGRAM and PROGRAM_FOLDER ($1 and $2) and gives $work, $device and, after
# start_program, $pid and $window.
program="$1"
program_folder="$2"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
device="$work/device"
mkdir -p "$device/Program Files" "$device/My Documents/LXPN"
cp -r "$program_folder" "$device/Program Files/Lexiphon"

# The program on the device at 240x320, until its window is there.
start_program() {
    HANDHELD_HOST=window HANDHELD_DEVICE=pocketpc HANDHELD_SCALE=1 HANDHELD_ZOOM=1 HANDHELD_SCREEN=240x320 \
        HANDHELD_AUDIO=virtual HANDHELD_LAUNCH=record HANDHELD_DEVICE_DIR="$device" "$program" >"$work/out.txt" 2>&1 &
    pid=$!
    window=""
    for i in $(seq 1 900); do
        window=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "the program ended before its window opened:"; cat "$work/out.txt"; exit 1
        fi
        sleep 0.1
    done
    if [ -z "$window" ]; then echo "no window of the program"; cat "$work/out.txt"; exit 1; fi
}

# The program ended.
stop_program() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}
