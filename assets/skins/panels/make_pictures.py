#!/usr/bin/env python3
"""Draws the pictures of the panels skin: flat colours, so that every pixel a
bar or panel paints tells which picture painted it.
  paper    white   (255, 255, 255), the form's background
  panelbg  yellow  (255, 255, 0), the panel form's background
  amin     red     (255, 0, 0), the arrow at the minimum end
  amax     blue    (0, 0, 255), the arrow at the maximum end
  space    grey    (128, 128, 128), both page areas
  thumb    green   (0, 255, 0), 8 x 8 with 3-pixel borders: a thumb at least 6 long
  btn      black   (0, 0, 0), the buttons inside the panel
  btnhigh  cyan    (0, 255, 255), their focused look
"""
import os
import sys

# The BMP writer of the test skin's pictures (no byte code left in the sources).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test"))
from make_pictures import write_flat  # noqa: E402

COLOURS = {
    "paper": (255, 255, 255),
    "panelbg": (255, 255, 0),
    "amin": (255, 0, 0),
    "amax": (0, 0, 255),
    "space": (128, 128, 128),
    "thumb": (0, 255, 0),
    "btn": (0, 0, 0),
    "btnhigh": (0, 255, 255),
}


def main(out):
    write_flat(out, COLOURS, 8, 8)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
