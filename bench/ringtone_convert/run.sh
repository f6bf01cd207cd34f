#!/usr/bin/env bash
# Conversion speed and memory, release build in build/release:
# - a 30 s piece of a 3-minute 44.1 kHz stereo MP3 (128 kbit/s, so the ringtone is 64 kbit/s
#   mono) converted by the conversion form (both passes), in seconds of audio per CPU second,
#   next to ffmpeg's plain decode of the same piece in the same run;
# - the peak resident memory of converting a 30 s piece of a 60-minute file and of a 1-minute
#   file (GNU time's %M): the conversion should not grow with the length of the file.
# The MP3 sources are made by tools/mp3-encode from sox's synthesis.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSV_TESTS=ON >/dev/null
cmake --build "$build" --target ringtone-convert-bench mp3-encode skin_default >/dev/null
bench="$build/bench/ringtone_convert/ringtone-convert-bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
device="$work/device"
mkdir -p "$device"
cp "$build/skins/default/default.skin" "$device/default.skin"

# Music-like: a soft sawtooth chord that swells, a gliding melody, rhythmic noise bursts.
music() {
    local seconds=$1 out=$2
    sox -R -D -n -r 44100 -c 2 -b 16 "$work/chord.wav" synth "$seconds" sawtooth 110 sawtooth 165 vol 0.3 lowpass 2500 tremolo 0.5 40
    sox -R -D -n -r 44100 -c 2 -b 16 "$work/melody.wav" synth "$seconds" sine 440-880 sine 660-330 tremolo 6 20 vol 0.2
    sox -R -D -n -r 44100 -c 2 -b 16 "$work/beat.wav" synth "$seconds" pinknoise pinknoise vol 0.15 tremolo 2 100 highpass 1500
    sox -R -D -m "$work/chord.wav" "$work/melody.wav" "$work/beat.wav" "$out"
}

convert() { # source start end -> the driver's line
    "$bench" "$device" '\default.skin' "\\$1" '\out.mp3' "$2" "$3"
}

echo "Speed: a 30 s piece (60 s to 90 s) of a 3-minute 44.1 kHz stereo MP3 at 128 kbit/s"
music 180 "$work/song.wav"
"$build/tools/mp3-encode" "$work/song.wav" "$device/song.mp3" 128 >/dev/null
for run in 1 2 3; do
    echo "  conversion: $(convert song.mp3 60 90)"
    ffmpeg -nostdin -benchmark -threads 1 -ss 60 -t 30 -i "$device/song.mp3" -f null - 2>&1 \
        | sed -n 's/^bench: utime=\([0-9.]*\)s.*/\1/p' \
        | awk '{ printf "  ffmpeg decode of the piece: %.3f CPU s: %.1f audio s per CPU s\n", $1, ($1 > 0 ? 30 / $1 : 0) }'
done

echo "Memory: peak resident size converting a 30 s piece"
music 60 "$work/minute.wav"
"$build/tools/mp3-encode" "$work/minute.wav" "$device/minute.mp3" 128 >/dev/null
# Sixty copies of the minute, frame after frame: a valid 60-minute stream.
for i in $(seq 60); do cat "$device/minute.mp3"; done > "$device/hour.mp3"
for file in minute:15:45 hour:1800:1830; do
    IFS=: read -r name from to <<<"$file"
    /usr/bin/time -f "%M" -o "$work/rss" "$bench" "$device" '\default.skin' "\\$name.mp3" '\out.mp3' "$from" "$to" >/dev/null
    printf "  %-6s file (%s bytes): %s KiB\n" "$name" "$(stat -c %s "$device/$name.mp3")" "$(cat "$work/rss")"
done
