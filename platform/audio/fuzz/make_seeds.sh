#!/bin/sh
# Seeds of the sound library's fuzzer: short WAV files of each width and channel count it plays, made by SoX.
set -e
out=$1
sox -R -n -r 22050 -c 1 -b 16 "$out/mono16.wav" synth 0.01 sine 440
sox -R -n -r 8000 -c 1 -b 8 -e unsigned-integer "$out/mono8.wav" synth 0.02 sine 300
sox -R -n -r 44100 -c 2 -b 16 "$out/stereo16.wav" synth 0.005 sine 440 sine 660
sox -R -n -r 11025 -c 2 -b 8 -e unsigned-integer "$out/stereo8.wav" synth 0.01 sine 500
