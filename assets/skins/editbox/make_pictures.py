#!/usr/bin/env python3
"""Draws the pictures of the edit box skin: flat colours, 4x4 pixels each.
  field  light yellow (255, 255, 200), the box
  high   light blue   (200, 220, 255), the hovered box
  ro     light grey   (220, 220, 220), the read-only box
  sel    dark blue    (0, 0, 160), the selection band and the caret
  paper  white        (255, 255, 255), the form's background
"""
import os
import sys

# The BMP writer of the test skin's pictures (no byte code left in the sources).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test"))
from make_pictures import write_flat  # noqa: E402

COLOURS = {
    "field": (255, 255, 200),
    "high": (200, 220, 255),
    "ro": (220, 220, 220),
    "sel": (0, 0, 160),
    "paper": (255, 255, 255),
}


def main(out):
    write_flat(out, COLOURS, 4, 4)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
