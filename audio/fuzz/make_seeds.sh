#!/usr/bin/env bash
# Writes a few short audio files of one kind into OUT, the seeds of that fuzz target.
#   make_seeds.sh wav|mp3|ogg|mpc MP3_ENCODE OUT
# MP3_ENCODE is the project's own encoder (tools/mp3-encode); layer II comes from
# ffmpeg, hand-written layer III frames from the reader tests' generator.
set -euo pipefail
kind=$1
mp3_encode=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

sox -n -r 8000 -c 1 -b 16 "$work/m8.wav" synth 0.06 sine 440 gain -6
sox -n -r 8000 -c 2 -b 16 "$work/s8.wav" synth 0.04 sine 300 pinknoise gain -8

case "$kind" in
wav)
    cp "$work/m8.wav" "$out/pcm16m.wav"
    sox "$work/s8.wav" -b 8 -e unsigned "$out/pcm8s.wav"
    sox "$work/m8.wav" -e ms-adpcm "$out/adpcm_m.wav"
    ff -i "$work/s8.wav" -c:a adpcm_ms "$out/adpcm_s.wav"
    sox "$work/m8.wav" -e gsm-full-rate "$out/gsm.wav"
    ;;
mp3)
    "$mp3_encode" "$work/m8.wav" "$out/l3_m8.mp3" 16 >/dev/null
    sox -n -r 22050 -c 2 -b 16 "$work/s22.wav" synth 0.08 sine 500 gain -6
    "$mp3_encode" "$work/s22.wav" "$out/l3_s22.mp3" 32 >/dev/null
    ff -i "$work/s22.wav" -c:a mp2 -b:a 64k -f mp2 "$out/l2_s22.mp3"
    python3 "$here/../tests/fixtures/mpeg_frames.py" tone 4 "$out/l3_tone.mp3"
    python3 "$here/../tests/fixtures/mpeg_frames.py" silent 3 12000 32 1 3 "$out/l3_12k.mp3"
    # Tags: ID3 version 2 in front (skipped), version 1 at the end (the title names the chain).
    python3 - "$out/l3_m8.mp3" "$out/l3_tagged.mp3" <<'PY'
import struct, sys
frames = open(sys.argv[1], "rb").read()
body = b"TIT2" + struct.pack(">I", 6) + b"\0\0" + b"\0Seed"
size = len(body)
synchsafe = bytes([(size >> 21) & 127, (size >> 14) & 127, (size >> 7) & 127, size & 127])
v2 = b"ID3\x03\x00\x00" + synchsafe + body
v1 = b"TAG" + b"Seed title".ljust(30, b"\0") + b"Artist".ljust(30, b"\0") + b"Album".ljust(30, b"\0") \
     + b"2024" + b"Comment".ljust(28, b"\0") + b"\0\x07" + b"\x0c"
open(sys.argv[2], "wb").write(v2 + frames + v1)
PY
    ;;
ogg)
    oggenc -Q -q 0 -o "$out/m8.ogg" "$work/m8.wav"
    sox "$work/s8.wav" -r 11025 "$work/s11.wav"
    oggenc -Q -q 2 -o "$out/s11.ogg" "$work/s11.wav"
    ;;
mpc)
    sox -n -r 44100 -c 2 -b 16 "$work/s44.wav" synth 0.05 sine 1000 gain -6
    mpcenc --silent --overwrite --telephone "$work/s44.wav" "$out/s44.mpc"
    sox "$work/s44.wav" -c 1 "$work/m44.wav"
    mpcenc --silent --overwrite --thumb "$work/m44.wav" "$out/m44.mpc"
    ;;
*)
    echo "make_seeds.sh: no kind $kind" >&2
    exit 2
    ;;
esac
