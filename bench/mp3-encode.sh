#!/usr/bin/env bash
# Encoder speed: 60 s of music-like sound, 44.1 kHz stereo to 64 kbit/s and 44.1 kHz mono to
# 32 kbit/s, in seconds of audio per CPU second, next to what ffmpeg needs to decode the
# result. With --callgrind also the instructions per frame under valgrind.
# Release build in build/release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSV_TESTS=ON >/dev/null
cmake --build "$build" --target mp3-encode-bench mp3-encode >/dev/null
bench="$build/bench/encoder/mp3-encode-bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Music-like: a soft sawtooth chord that swells, a gliding melody, rhythmic noise bursts.
music() {
    local channels=$1 out=$2
    sox -R -D -n -r 44100 -c "$channels" -b 16 "$work/chord.wav" synth 60 sawtooth 110 sawtooth 165 vol 0.3 lowpass 2500 tremolo 0.5 40
    sox -R -D -n -r 44100 -c "$channels" -b 16 "$work/melody.wav" synth 60 sine 440-880 sine 660-330 tremolo 6 20 vol 0.2
    sox -R -D -n -r 44100 -c "$channels" -b 16 "$work/beat.wav" synth 60 pinknoise pinknoise vol 0.15 tremolo 2 100 highpass 1500
    sox -R -D -m "$work/chord.wav" "$work/melody.wav" "$work/beat.wav" -t raw -e signed-integer -b 16 "$out"
}

run() {
    local channels=$1 kbps=$2 name=$3
    music "$channels" "$work/$name.raw"
    "$bench" "$work/$name.raw" 44100 "$channels" "$kbps" "$work/$name.mp3"
    # The whole way a conversion takes: WAV reader, encoder stage, file writer.
    sox -t raw -r 44100 -c "$channels" -e signed-integer -b 16 "$work/$name.raw" "$work/$name.wav"
    /usr/bin/time -f "    the tool (reader, stage, writer) takes %U s user + %S s system CPU" \
        "$build/tools/mp3-encode" "$work/$name.wav" "$work/$name.tool.mp3" "$kbps" >/dev/null
    cmp -s "$work/$name.mp3" "$work/$name.tool.mp3" || echo "    (the tool's file differs from the core's)"
    ffmpeg -nostdin -benchmark -i "$work/$name.mp3" -f null - 2>&1 | sed -n 's/^bench: utime=\([^ ]*\).*/    ffmpeg decodes it in \1 CPU/p'
    if [ "${callgrind:-0}" = 1 ]; then
        valgrind --tool=callgrind --callgrind-out-file="$work/$name.cg" "$bench" "$work/$name.raw" 44100 "$channels" "$kbps" "$work/$name.cg.mp3" >/dev/null 2>&1
        local frames total
        frames=$("$bench" "$work/$name.raw" 44100 "$channels" "$kbps" "$work/$name.mp3" | sed -n 's/.* \([0-9]*\) frames of.*/\1/p')
        total=$(callgrind_annotate "$work/$name.cg" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
        local encoder
        encoder=$(callgrind_annotate --inclusive=yes "$work/$name.cg" 2>/dev/null | grep -m1 'mp3enc_encode_buffer' | sed 's/^ *\([0-9,]*\) .*/\1/' | tr -d ,)
        echo "    callgrind: $total instructions in all, $encoder in mp3enc_encode_buffer: $((encoder / frames)) per frame"
    fi
}

callgrind=0
[ "${1:-}" = "--callgrind" ] && callgrind=1
run 2 64 stereo64
run 1 32 mono32
