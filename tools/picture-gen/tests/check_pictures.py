#!/usr/bin/env python3
"""Checks the drawn skin pictures against what the skin compiler and engine need.

    check_pictures.py picture_gen.py PICTURES_DIR

- every file decodes as a PNG (read here with zlib, independently of the writer);
- N_x2 is exactly twice N, and each alpha picture N_8 has its colour picture's size;
- nine-slice borders leave an inner part of at least 2 pixels at 1x (a 1-pixel inner
  slice of an alpha picture would be filled without its alpha);
- soft pictures are transparent at their outer corner and opaque somewhere;
- drawing again gives the same bytes.
"""
import importlib.util
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + ": no PNG signature"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + body) & 0xFFFFFFFF == crc, path + ": bad CRC"
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type = header[:4]
    assert depth == 8 and colour_type in (0, 2), path + ": unexpected pixel format"
    channels = 1 if colour_type == 0 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    assert len(raw) == height * (stride + 1), path + ": wrong data size"
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = prev[i]
            upleft = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else upleft)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def main(gen, folder):
    spec = importlib.util.spec_from_file_location("picture_gen", gen)
    pg = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(pg)
    failures = []

    def check(ok, text):
        if not ok:
            failures.append(text)

    for p in pg.PICTURES:
        name, (w, h), (l, t, r, b) = p["name"], p["size"], p["borders"]
        if any((l, t, r, b)):
            check(w - l - r >= 2 and h - t - b >= 2, name + ": inner slice under 2 pixels")
        for s in pg.SCALES:
            files = pg.file_names(p, s, ".png")
            cw, ch, channels, colour = read_png(os.path.join(folder, files[0]))
            check((cw, ch) == (w * s, h * s), "%s: %dx%d at scale %d" % (files[0], cw, ch, s))
            check(channels == 3, files[0] + ": not RGB")
            if p["alpha"]:
                aw, ah, achannels, alpha = read_png(os.path.join(folder, files[1]))
                check((aw, ah) == (cw, ch), files[1] + ": size differs from its colour picture")
                check(achannels == 1, files[1] + ": not grey")
                check(max(max(row) for row in alpha) == 255, files[1] + ": never opaque")
                if any((l, t, r, b)):
                    check(alpha[0][0] == 0 and alpha[-1][-1] == 0, files[1] + ": corner not transparent")

    with tempfile.TemporaryDirectory() as again:
        subprocess.run([sys.executable, gen, again], check=True)
        for n in sorted(os.listdir(again)):
            with open(os.path.join(again, n), "rb") as a, open(os.path.join(folder, n), "rb") as b:
                check(a.read() == b.read(), n + ": drawn differently the second time")
        expected = set(pg.outputs(".png"))
        check(set(os.listdir(again)) == expected, "the generator wrote other files than it lists")

    for f in failures:
        print("FAIL", f)
    print("%d pictures checked, %d failures" % (len(pg.PICTURES), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
