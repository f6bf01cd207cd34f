#!/bin/sh
# Seeds of the character trainer's files' fuzzer: the data tool's files for a
# few characters, and first-start settings, scores and learning list, each
# seed all six files cut apart by the fuzz kit's marker (chars.dat, clist.dat,
# rref.dat, kvsc.opt, scores.dat, llist.dat): as a first start has them, with
# characters whose exercises are all passed, and with an empty learning list.
set -e
out=$1
tmp=$(mktemp -d)
python3 ../tools/hanzi-data/hanzi_data.py --count 3 --strokes ../tools/npm/node_modules/hanzi-writer-data "$tmp"
python3 - "$tmp" "$out" <<'PY'
import struct, sys
tmp, out = sys.argv[1], sys.argv[2]
marker = b"\x01NEXT-FILE\x01"
data = [open(tmp + "/" + name, "rb").read() for name in ("chars.dat", "clist.dat", "rref.dat")]
options = struct.pack('<69i', 0, *([-65000] * 14), *([1] * 6), 0, 0, 0, 1, -65000, -65000, 1, *([-65000] * 5), 1, *([0] * 35))
first_start = bytes(400)
passed = b"".join(struct.pack('<20i', *([1] * 5), *([0] * 15)) for _ in range(4))
learning = struct.pack('<11i', 10, *range(1, 11))
seeds = {
    "first_start": data + [options, first_start, learning],
    "passed": data + [options, passed, learning],
    "no_list": data + [options, first_start],
}
for name, files in seeds.items():
    open(out + "/" + name + ".bin", "wb").write(marker.join(files))
PY
rm -rf "$tmp"
