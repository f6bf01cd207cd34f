#!/usr/bin/env python3
"""Prints the lines of a dictionary data file as UTF-8, one a line, after
checking its layout: a little-endian 32-bit count, then that many UTF-16LE
lines each ended by CR LF, and nothing after them."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
if len(data) < 4:
    sys.exit("no count")
(count,) = struct.unpack_from("<I", data, 0)
text = data[4:].decode("utf-16-le")
if count == 0:
    if text:
        sys.exit("text after a count of 0")
    sys.exit(0)
if not text.endswith("\r\n"):
    sys.exit("the last line lacks its CR LF")
lines = text[:-2].split("\r\n")
if len(lines) != count:
    sys.exit(f"count {count} but {len(lines)} lines")
sys.stdout.write("".join(line + "\n" for line in lines))
