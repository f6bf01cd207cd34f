#!/bin/sh
# Seeds of the interface sounds' fuzzer: the control library's own sounds.
#   make_sound_seeds.sh SOUNDS OUT
set -e
cp "$1"/*.wav "$2"/
