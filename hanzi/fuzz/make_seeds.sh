#!/bin/sh
# Seeds of the character trainer's files' fuzzer: the data tool's files for a
# few characters, and first-start settings, scores and learning list.
set -e
out=$1
tmp=$(mktemp -d)
python3 ../tools/hanzi-data/hanzi_data.py --count 3 --strokes ../tools/npm/node_modules/hanzi-writer-data "$tmp"
cp "$tmp/chars.dat" "$tmp/clist.dat" "$tmp/rref.dat" "$out"/
rm -rf "$tmp"
python3 - "$out" <<'PY'
import struct, sys
out = sys.argv[1]
open(out + '/llist.dat', 'wb').write(struct.pack('<11i', 10, *range(1, 11)))
open(out + '/kvsc.opt', 'wb').write(struct.pack('<69i', 0, *([-65000] * 14), *([1] * 6), 0, 0, 0, 1, -65000, -65000, 1, *([-65000] * 5), 1, *([0] * 35)))
open(out + '/scores.dat', 'wb').write(bytes(400))
PY
