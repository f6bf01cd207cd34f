#!/usr/bin/env python3
"""Writes the zip archives the zip reader's tests read, into the folder given."""
import os
import random
import struct
import subprocess
import sys
import zipfile

out = sys.argv[1]
rng = random.Random(1234)


def blob(n):
    return bytes(rng.randrange(256) for _ in range(n))


# Made by zip -0 from a small tree: every entry stored, folders included.
tree = os.path.join(out, "tree")
os.makedirs(os.path.join(tree, "pics", "deep"), exist_ok=True)
for name, size in [("a.skin", 300), ("pics/x.png", 1000), ("pics/deep/y.bin", 0), ("readme.txt", 17)]:
    with open(os.path.join(tree, name), "wb") as f:
        f.write(blob(size))
subprocess.run(["zip", "-0", "-r", "-q", os.path.join(out, "stored.zip"), "."], cwd=tree, check=True)

# Made by Python: stored and deflated entries mixed.
with zipfile.ZipFile(os.path.join(out, "mixed.zip"), "w") as z:
    z.writestr(zipfile.ZipInfo("a.skin"), blob(64), compress_type=zipfile.ZIP_STORED)
    z.writestr(zipfile.ZipInfo("pics/x.png"), blob(4), compress_type=zipfile.ZIP_STORED)
    z.writestr(zipfile.ZipInfo("c.txt"), b"text " * 100, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr(zipfile.ZipInfo("d.bin"), blob(10), compress_type=zipfile.ZIP_STORED)


def local_header(name, compressed, size, flags=0, method=0, extra=b""):
    return struct.pack("<IHHHHHIIIHH", 0x04034B50, 10, flags, method, 0, 0, 0, compressed, size,
                       len(name), len(extra)) + name + extra


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


# Sizes that do not fit a signed 32-bit integer.
write("huge.zip", local_header(b"big", 0x80000000, 0x80000000) + blob(64))
write("huge2.zip", local_header(b"big", 0xFFFFFFFF, 0xFFFFFFFF) + blob(64))
# A size that, taken as signed, points the next header back at this one.
write("loop.zip", local_header(b"loop", 0x100000000 - 34, 0x100000000 - 34) + blob(8))
# An entry whose data would run past the end of the archive.
write("past_end.zip", local_header(b"short", 1000, 1000) + blob(100))
# Sizes deferred to a data descriptor: an empty entry, then the walk ends.
write("descriptor.zip", local_header(b"first", 0, 0, flags=8) + blob(20)
      + struct.pack("<IIII", 0x08074B50, 0, 20, 20) + local_header(b"second", 3, 3) + b"abc")
# An 8-bit name read through the ANSI code page, and an extra field to skip.
write("names.zip", local_header(b"caf\xe9.txt", 3, 3, extra=b"\x55\x54\x05\x00\x01\x00\x00\x00\x00") + b"xyz")
# Not archives.
write("text.zip", b"just some text, not an archive\n")
write("empty.zip", b"")
# Names a listing of the headers must keep apart: one longer than a header's
# first read, one that begins with a path macro, one three times, in
# another case and with other separators too (the first counts), and an empty one in the middle.
write("names_odd.zip", b"".join(local_header(name, len(data), len(data)) + data for name, data in [
    (b"long/" + b"n" * 400 + b".bmp", b"long"),
    (b"%windows%/w.gif", b"macro"),
    (b"pics/twice.gif", b"first"),
    (b"PICS\\TWICE.GIF", b"second"),
    (b"pics/twice.gif", b"third"),
    (b"", b"nameless"),
    (b"after.bmp", b"after"),
]))
