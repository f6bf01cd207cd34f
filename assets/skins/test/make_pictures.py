#!/usr/bin/env python3
"""Draws the pictures of the test skin as uncompressed BMP files.

Every picture is a simple pattern whose pixels the tests can predict:
  frame    24x24, a 4-pixel red border around a blue centre (nine-slice)
  button   32x16, green, with the mask button_1 (black corners 2x2)
  glow     16x16, white, with the alpha picture glow_8 (grey ramp by column)
  icon     8x8, yellow, with the pre-scaled icon_x2 (16x16, orange)
"""
import os
import struct
import sys


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y counted from the top; written bottom-up, 24 bits."""
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(header + info + data)
    os.replace(tmp, path)


def write_flat_pictures(out, colours):
    """One 4x4 picture of one colour per name, so that a pixel tells which was painted."""
    os.makedirs(out, exist_ok=True)
    for name, rgb in colours.items():
        write_bmp(os.path.join(out, name + ".bmp"), 4, 4, lambda x, y, rgb=rgb: rgb)


def main(out):
    os.makedirs(out, exist_ok=True)

    def frame(x, y):
        border = x < 4 or y < 4 or x >= 20 or y >= 20
        return (255, 0, 0) if border else (0, 0, 255)

    def corner(x, y, w, h):
        return (x < 2 or x >= w - 2) and (y < 2 or y >= h - 2)

    write_bmp(os.path.join(out, "frame.bmp"), 24, 24, frame)
    write_bmp(os.path.join(out, "button.bmp"), 32, 16,
              lambda x, y: (255, 255, 255) if corner(x, y, 32, 16) else (0, 160, 0))
    write_bmp(os.path.join(out, "button_1.bmp"), 32, 16,
              lambda x, y: (0, 0, 0) if corner(x, y, 32, 16) else (255, 255, 255))
    write_bmp(os.path.join(out, "glow.bmp"), 16, 16, lambda x, y: (255, 255, 255))
    write_bmp(os.path.join(out, "glow_8.bmp"), 16, 16, lambda x, y: (x * 17,) * 3)
    write_bmp(os.path.join(out, "icon.bmp"), 8, 8, lambda x, y: (255, 255, 0))
    write_bmp(os.path.join(out, "icon_x2.bmp"), 16, 16, lambda x, y: (255, 128, 0))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
