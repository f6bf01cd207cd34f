#!/usr/bin/env python3
"""Draws the pictures of the control gallery's skin: flat colours, 4x4 pixels each.
  paper    white         (255, 255, 255), the form's background
  btn      steel blue    (70, 110, 160), buttons
  btnhigh  light blue    (110, 150, 200), a hovered button
  btnpress dark blue     (30, 60, 110), a pressed button
  checked  green         (60, 150, 60), a checked check box
  logo     orange        (240, 140, 20), the picture
  field    light yellow  (255, 255, 200), the edit box
  back     light grey    (220, 220, 220), bars' background and scroll spaces
  fill     teal          (0, 150, 150), the progress
  thumb    dark grey     (90, 90, 90), thumbs and arrows
  panelbg  pale green    (225, 245, 225), the panel
"""
import os
import sys

# The BMP writer of the test skin's pictures (no byte code left in the sources).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test"))
from make_pictures import write_flat  # noqa: E402

COLOURS = {
    "paper": (255, 255, 255),
    "btn": (70, 110, 160),
    "btnhigh": (110, 150, 200),
    "btnpress": (30, 60, 110),
    "checked": (60, 150, 60),
    "logo": (240, 140, 20),
    "field": (255, 255, 200),
    "back": (220, 220, 220),
    "fill": (0, 150, 150),
    "thumb": (90, 90, 90),
    "panelbg": (225, 245, 225),
}


def main(out):
    write_flat(out, COLOURS, 4, 4)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
