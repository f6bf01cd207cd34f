#!/bin/sh
# Seeds of the registry values' fuzzer: records of [value number] [type]
# [length] [bytes], the values as the programs and their set-up write them.
set -e
python3 - "$1" <<'PY'
import struct, sys
out = sys.argv[1]
def sz(text):
    return (text + "\0").encode("utf-16-le")
def record(n, kind, data):
    return bytes([n, kind, len(data)]) + data
seeds = {
    "installed": record(0, 4, struct.pack("<I", 1)) + record(1, 4, struct.pack("<I", 0))
        + record(2, 1, sz("\\My Documents\\Ring.mp3")) + record(3, 1, sz("127.0.0.1:8421"))
        + record(4, 1, sz("\\Program Files\\Application Manager\\CEAPPMGR.EXE")),
    "odd": record(0, 3, b"\x01\x00\x00") + record(2, 2, b"a\x00b") + record(3, 1, sz("host name")) + record(4, 1, b"\\\x00"),
}
for name, data in seeds.items():
    open(out + "/" + name + ".bin", "wb").write(data)
PY
