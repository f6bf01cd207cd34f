#!/usr/bin/env python3
"""Draws the pictures of the skins of the engine's tests and of the control
gallery as uncompressed BMP files, so that every pixel a test looks at can be
predicted.

    make_pictures.py SKIN OUT

SKIN is one of the names in SKINS below; OUT is the folder the pictures go to.
Most skins are flat colours (one pixel tells which look, picture or state was
painted); the test skin has a few patterns:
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


def flat(width, height, rgb):
    return (width, height, lambda x, y: rgb)


def flat_set(width, height, colours):
    """Pictures of one size, one flat colour each: {name: (r, g, b)}."""
    return {name: flat(width, height, rgb) for name, rgb in colours.items()}


def corner(x, y, w, h):
    return (x < 2 or x >= w - 2) and (y < 2 or y >= h - 2)


# Every picture of every skin: name -> (width, height, pixel function).
SKINS = {
    "test": {
        "frame": (24, 24, lambda x, y: (255, 0, 0) if x < 4 or y < 4 or x >= 20 or y >= 20 else (0, 0, 255)),
        "button": (32, 16, lambda x, y: (255, 255, 255) if corner(x, y, 32, 16) else (0, 160, 0)),
        "button_1": (32, 16, lambda x, y: (0, 0, 0) if corner(x, y, 32, 16) else (255, 255, 255)),
        "glow": flat(16, 16, (255, 255, 255)),
        "glow_8": (16, 16, lambda x, y: (x * 17,) * 3),
        "icon": flat(8, 8, (255, 255, 0)),
        "icon_x2": flat(16, 16, (255, 128, 0)),
    },
    # The progress bar and slider tests.
    "progress": flat_set(4, 4, {
        "back": (0, 0, 255),
        "fill": (0, 255, 0),
        "thumb": (255, 0, 0),
        "thumboff": (128, 128, 128),
        "paper": (255, 255, 255),  # the form's background
    }),
    # The button, check box, picture and frame tests.
    "buttons": {
        **flat_set(16, 16, {
            "normal": (200, 0, 0),
            "pressed": (0, 200, 0),
            "high": (0, 0, 200),
            "disabled": (128, 128, 128),
            "cnormal": (255, 255, 0),  # the checked looks
            "cpressed": (0, 255, 255),
        }),
        "logo": flat(200, 100, (255, 0, 255)),
        "small": flat(50, 50, (255, 128, 0)),
        "bg": flat(8, 8, (40, 40, 40)),
        # White, its mask hides the left half.
        "holed": flat(16, 16, (255, 255, 255)),
        "holed_1": (16, 16, lambda x, y: (255, 255, 255) if x < 8 else (0, 0, 0)),
    },
    # The panel and scroll-bar tests.
    "panels": flat_set(8, 8, {
        "paper": (255, 255, 255),  # the form's background
        "panelbg": (255, 255, 0),  # the panel form's background
        "amin": (255, 0, 0),  # the arrow at the minimum end
        "amax": (0, 0, 255),  # the arrow at the maximum end
        "space": (128, 128, 128),  # both page areas
        "thumb": (0, 255, 0),  # with 3-pixel borders: a thumb at least 6 long
        "btn": (0, 0, 0),  # the buttons inside the panel
        "btnhigh": (0, 255, 255),  # their focused look
    }),
    # The edit box tests.
    "editbox": flat_set(4, 4, {
        "field": (255, 255, 200),  # the box
        "high": (200, 220, 255),  # the hovered box
        "ro": (220, 220, 220),  # the read-only box
        "sel": (0, 0, 160),  # the selection band and the caret
        "paper": (255, 255, 255),  # the form's background
    }),
    # The grid and file list tests.
    "grid": flat_set(8, 8, {
        "paper": (255, 255, 255),  # the form's background
        "frame": (0, 0, 0),  # a grid's frame
        "framehi": (255, 0, 255),  # the frame of the focused grid
        "cell": (200, 200, 200),  # a row's normal look
        "sel": (255, 255, 0),  # the selected row
        "high": (0, 255, 255),  # the hovered row
        "selhigh": (255, 128, 0),  # the selected and hovered row
        "col0": (255, 0, 0),  # what the test grid paints in its columns
        "col1": (0, 255, 0),
        "col2": (0, 0, 255),
        "amin": (128, 0, 0),  # the scroll bars' parts
        "amax": (0, 0, 128),
        "space": (128, 128, 128),
        "thumb": (0, 128, 0),
        "up": (64, 0, 64),  # the file list's icons
        "folder": (128, 64, 0),
        "audio": (0, 64, 128),
    }),
    # The skin engine's form gallery (tools/skin-form-gallery).
    "gallery": flat_set(4, 4, {
        "paper": (255, 255, 255),  # the form's background
        "btn": (70, 110, 160),  # buttons
        "btnhigh": (110, 150, 200),  # a hovered button
        "btnpress": (30, 60, 110),  # a pressed button
        "checked": (60, 150, 60),  # a checked check box
        "logo": (240, 140, 20),  # the picture
        "field": (255, 255, 200),  # the edit box
        "back": (220, 220, 220),  # bars' background and scroll spaces
        "fill": (0, 150, 150),  # the progress
        "thumb": (90, 90, 90),  # thumbs and arrows
        "panelbg": (225, 245, 225),  # the panel
    }),
}


def main(skin, out):
    if skin not in SKINS:
        sys.exit("make_pictures: no skin %s (%s)" % (skin, ", ".join(SKINS)))
    os.makedirs(out, exist_ok=True)
    for name, (width, height, pixel) in SKINS[skin].items():
        write_bmp(os.path.join(out, name + ".bmp"), width, height, pixel)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    main(sys.argv[1], sys.argv[2])
