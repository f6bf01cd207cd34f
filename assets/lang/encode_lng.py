#!/usr/bin/env python3
"""Writes language files as the programs read them: UTF-16 little-endian after
the mark FF FE. The sources here are UTF-8 so that they can be edited and
compared like any text; an 8-bit file would be read through Windows-1252.

    encode_lng.py OUT_DIR SOURCE.lng...
"""
import os
import sys


def main(out, sources):
    os.makedirs(out, exist_ok=True)
    for source in sources:
        with open(source, "rb") as f:
            data = f.read()
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError as e:
            sys.exit("%s: not UTF-8 (%s)" % (source, e))
        if text.startswith("\ufeff"):
            text = text[1:]
        target = os.path.join(out, os.path.basename(source))
        tmp = target + ".tmp"
        with open(tmp, "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))
        os.replace(tmp, target)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: encode_lng.py OUT_DIR SOURCE.lng...")
    main(sys.argv[1], sys.argv[2:])
