#!/bin/sh
# Seeds of the character pool's fuzzer: the pool the data tool makes, and a
# short one.
set -e
out=$1
python3 ../tools/vocab-data/vocab_data.py chardat --out "$out/chardat.dat"
head -c 64 "$out/chardat.dat" > "$out/short.dat"
