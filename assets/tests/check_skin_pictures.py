#!/usr/bin/env python3
"""Checks that the program skins carry the generator's pictures.

    check_skin_pictures.py picture_gen.py SKINS_DIR PICTURES_DIR

For each program skin: the archive's first entry is the database, every other
entry is a BMP picture byte for byte as tools/picture-gen drew it into the
look's folder, every picture the generator draws is there at 1x and 2x with
its alpha picture, and ImageMagick reads the primary button back in the look's
accent colour, opaque in its middle and transparent at its corner.
"""
import importlib.util
import os
import subprocess
import sys
import zipfile

SKINS = (("default", "bmp", "light"), ("alternative", "dark", "dark"),
         ("alternative_old", "dark", "dark"), ("dialogs", "bmp", "light"))


def pixel(data, x, y):
    """The pixel as ImageMagick reads it from BMP bytes: (r, g, b)."""
    out = subprocess.run(["convert", "bmp:-", "-format", "%%[fx:int(255*p{%d,%d}.r)],%%[fx:int(255*p{%d,%d}.g)],"
                          "%%[fx:int(255*p{%d,%d}.b)]" % (x, y, x, y, x, y), "info:"],
                         input=data, capture_output=True, check=True).stdout.decode()
    return tuple(int(v) for v in out.split(","))


def main(gen, skins, pictures):
    spec = importlib.util.spec_from_file_location("picture_gen", gen)
    pg = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(pg)
    failures = []

    def check(ok, text):
        if not ok:
            failures.append(text)

    for name, folder, theme in SKINS:
        path = os.path.join(skins, name, name + ".skin")
        with zipfile.ZipFile(path) as z:
            entries = z.namelist()
            check(entries[0] == name + ".skin", "%s: the database is not the first entry" % name)
            for entry in entries[1:]:
                check(entry.endswith(".bmp"), "%s: %s is no BMP picture" % (name, entry))
                with open(os.path.join(pictures, folder, entry), "rb") as f:
                    check(z.read(entry) == f.read(), "%s: %s differs from the drawn one" % (name, entry))
            check(set(pg.outputs(".bmp")) <= set(entries[1:]), "%s: pictures missing: %s"
                  % (name, sorted(set(pg.outputs(".bmp")) - set(entries[1:]))[:5]))
            accent = pg.THEMES[theme]["ACCENT"]
            for scale, suffix in ((1, ""), (2, "_x2")):
                colour = z.read("button_normal%s.bmp" % suffix)
                alpha = z.read("button_normal%s_8.bmp" % suffix)
                got = pixel(colour, 16 * scale, 16 * scale)
                check(got == accent, "%s: button middle %s, not the accent %s" % (name, got, accent))
                check(pixel(alpha, 16 * scale, 16 * scale) == (255, 255, 255), "%s: button middle not opaque" % name)
                check(pixel(alpha, 0, 0) == (0, 0, 0), "%s: button corner not transparent" % name)

    for f in failures:
        print("FAIL", f)
    print("%d skins checked, %d failures" % (len(SKINS), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
