#!/usr/bin/env python3
"""Draws the pictures of the buttons skin: flat colours, so that a test can
tell by one pixel which look, picture or state was painted.
  normal red, pressed green, high blue, disabled grey (16x16 each)
  cnormal yellow, cpressed cyan (checked looks, 16x16)
  logo 200x100 magenta, small 50x50 orange, bg 8x8 dark grey
  holed 16x16 white whose mask hides its left half
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test"))
from make_pictures import write_bmp  # noqa: E402

FLAT = {
    "normal": (16, 16, (200, 0, 0)),
    "pressed": (16, 16, (0, 200, 0)),
    "high": (16, 16, (0, 0, 200)),
    "disabled": (16, 16, (128, 128, 128)),
    "cnormal": (16, 16, (255, 255, 0)),
    "cpressed": (16, 16, (0, 255, 255)),
    "logo": (200, 100, (255, 0, 255)),
    "small": (50, 50, (255, 128, 0)),
    "bg": (8, 8, (40, 40, 40)),
}


def main(out):
    os.makedirs(out, exist_ok=True)
    for name, (w, h, rgb) in FLAT.items():
        write_bmp(os.path.join(out, name + ".bmp"), w, h, lambda x, y, c=rgb: c)
    write_bmp(os.path.join(out, "holed.bmp"), 16, 16, lambda x, y: (255, 255, 255))
    write_bmp(os.path.join(out, "holed_1.bmp"), 16, 16,
              lambda x, y: (255, 255, 255) if x < 8 else (0, 0, 0))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
