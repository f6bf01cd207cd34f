#!/usr/bin/env bash
# Musepack seeks near the end of a 10-minute file (release build in build/release): with its
# seek table intact, and with the table damaged so that the reader goes its own way there.
# With a sound table the cost does not grow with the file; either way the thread that asks
# for the position never waits for more than about one frame's decoding.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSV_TESTS=ON >/dev/null
cmake --build "$build" --target musepack-seek-bench >/dev/null
bench="$build/bench/musepack_seek/musepack-seek-bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for minutes in 1 10; do
    sox -R -D -n -r 44100 -c 2 -b 16 "$work/src.wav" synth $((minutes * 60)) sine 200-2000 pinknoise gain -8
    mpcenc --silent --overwrite --standard "$work/src.wav" "$work/m$minutes.mpc"
    # One byte inside the seek table (the packet before the end packet) changed.
    python3 - "$work/m$minutes.mpc" "$work/m$minutes-damaged.mpc" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[data.rfind(b"ST") + 5] ^= 0x55
open(sys.argv[2], "wb").write(data)
PY
    for file in "m$minutes.mpc" "m$minutes-damaged.mpc"; do
        echo "$file ($(stat -c %s "$work/$file") bytes):"
        "$bench" "$work" "\\$file" $((minutes * 60 - 12))
    done
done
