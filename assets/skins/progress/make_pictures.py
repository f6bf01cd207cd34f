#!/usr/bin/env python3
"""Draws the pictures of the progress skin: flat colours, 4x4 pixels each, so
that every pixel a bar paints tells which picture painted it.
  back      blue      (0, 0, 255)
  fill      green     (0, 255, 0)
  thumb     red       (255, 0, 0)
  thumboff  grey      (128, 128, 128)
  paper     white     (255, 255, 255), the form's background
"""
import os
import struct
import sys

COLOURS = {
    "back": (0, 0, 255),
    "fill": (0, 255, 0),
    "thumb": (255, 0, 0),
    "thumboff": (128, 128, 128),
    "paper": (255, 255, 255),
}


def write_bmp(path, width, height, rgb):
    """An uncompressed 24-bit BMP of one colour."""
    stride = (width * 3 + 3) // 4 * 4
    row = bytes((rgb[2], rgb[1], rgb[0])) * width
    row += bytes(stride - len(row))
    data = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(header + info + data)
    os.replace(tmp, path)


def main(out):
    os.makedirs(out, exist_ok=True)
    for name, rgb in COLOURS.items():
        write_bmp(os.path.join(out, name + ".bmp"), 4, 4, rgb)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
