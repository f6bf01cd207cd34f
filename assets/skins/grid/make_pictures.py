#!/usr/bin/env python3
"""Draws the pictures of the grid skin, 8 x 8 flat colours:
  paper    white    (255, 255, 255), the form's background
  frame    black    (0, 0, 0), a grid's frame
  framehi  magenta  (255, 0, 255), the frame of the focused grid
  cell     light grey (200, 200, 200), a row's normal look
  sel      yellow   (255, 255, 0), the selected row
  high     cyan     (0, 255, 255), the hovered row
  selhigh  orange   (255, 128, 0), the selected and hovered row
  col0, col1, col2  red, green, blue: what the test grid paints in its columns
  amin, amax, space, thumb: the scroll bars' parts
  up, folder, audio: the file list's icons
"""
import os
import sys

# The BMP writer of the test skin's pictures (no byte code left in the sources).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test"))
from make_pictures import write_flat  # noqa: E402

COLOURS = {
    "paper": (255, 255, 255),
    "frame": (0, 0, 0),
    "framehi": (255, 0, 255),
    "cell": (200, 200, 200),
    "sel": (255, 255, 0),
    "high": (0, 255, 255),
    "selhigh": (255, 128, 0),
    "col0": (255, 0, 0),
    "col1": (0, 255, 0),
    "col2": (0, 0, 255),
    "amin": (128, 0, 0),
    "amax": (0, 0, 128),
    "space": (128, 128, 128),
    "thumb": (0, 128, 0),
    "up": (64, 0, 64),
    "folder": (128, 64, 0),
    "audio": (0, 64, 128),
}


def main(out):
    write_flat(out, COLOURS, 8, 8)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
