#!/usr/bin/env python3
"""Makes the desktop's folder for the two desktop tools:

  Program Files/QorbaInstaller/dlls/ag.dll   the control library's pictures
  Program Files/QorbaInstaller/graphic.bmp   the installer's banner, drawn here
  res/<n>.wav                                the control library's interface sounds, which
                                             the desktop build plays from the current folder
  Program Files/SetupLauncher/install.ini    the suite's device programs
  My Documents/cedict.gb, cedict.b5          the sample dictionaries

  make_desktop_folder.py --ag AG_DLL --sounds DIR --cedict DIR --program NAME... OUT
"""
import argparse
import math
import os
import shutil
import struct


def banner(width=340, height=102):
    """A 24-bit BMP: a blue band fading to white with a row of red seals."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            t = x / (width - 1)
            r, g, b = int(40 + 215 * t), int(70 + 185 * t), int(160 + 95 * t)
            # A wave along the band.
            if abs(y - (height / 2 + 18 * math.sin(x / 28.0))) < 3:
                r, g, b = 255, 255, 255
            # Seals: red squares with a white frame, left of the middle.
            for i in range(4):
                sx, sy = 16 + i * 30, 14
                if sx <= x < sx + 24 and sy <= y < sy + 24:
                    inner = sx + 3 <= x < sx + 21 and sy + 3 <= y < sy + 21
                    r, g, b = (192, 24, 24) if inner else (255, 255, 255)
            row += bytes((b, g, r))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--ag", required=True)
    p.add_argument("--sounds", required=True)
    p.add_argument("--cedict", required=True)
    p.add_argument("--program", action="append", default=[])
    p.add_argument("out")
    a = p.parse_args()
    installer = os.path.join(a.out, "Program Files", "QorbaInstaller")
    os.makedirs(os.path.join(installer, "dlls"), exist_ok=True)
    shutil.copyfile(a.ag, os.path.join(installer, "dlls", "ag.dll"))
    with open(os.path.join(installer, "graphic.bmp"), "wb") as f:
        f.write(banner())
    sounds = os.path.join(a.out, "res")
    os.makedirs(sounds, exist_ok=True)
    for name in os.listdir(a.sounds):
        shutil.copyfile(os.path.join(a.sounds, name), os.path.join(sounds, name))
    launcher = os.path.join(a.out, "Program Files", "SetupLauncher")
    os.makedirs(launcher, exist_ok=True)
    with open(os.path.join(launcher, "install.ini"), "w", encoding="utf-8") as f:
        f.write("; The suite's device programs, each a program folder beside this file,\n")
        f.write("; for the application manager to copy to the device's \\Program Files.\n")
        f.write("[Programs]\n")
        for name in a.program:
            f.write(name + "\n")
    documents = os.path.join(a.out, "My Documents")
    os.makedirs(documents, exist_ok=True)
    for name in ("cedict.gb", "cedict.b5"):
        shutil.copyfile(os.path.join(a.cedict, name), os.path.join(documents, name))


if __name__ == "__main__":
    main()
