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
import sys

# The BMP writer of the test skin's pictures (no byte code left in the sources).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test"))
from make_pictures import write_flat_pictures  # noqa: E402

COLOURS = {
    "back": (0, 0, 255),
    "fill": (0, 255, 0),
    "thumb": (255, 0, 0),
    "thumboff": (128, 128, 128),
    "paper": (255, 255, 255),
}


def main(out):
    write_flat_pictures(out, COLOURS)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
