#!/usr/bin/env python3
"""Prints the xdotool arguments that trace a character of chars.dat on the
stroke practice canvas, stroke by stroke, pen down at the start, moves of at
most 2 pixels, pen up at the end: one line per stroke.

usage: trace_path.py CHARS_DAT CHARACTER_NUMBER CANVAS_X CANVAS_Y WINDOW
"""
import struct
import sys

COUNT = 1001
RECORD = 276


def canvas(stored):
    # As the judge maps a stored coordinate onto the 130-pixel canvas.
    t = int(stored * -0.8264462809917356)
    return int((5 - t) / 2)


def main():
    path, number, ox, oy, window = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    data = open(path, 'rb').read()
    offset = struct.unpack_from('<i', data, 4 * number)[0]
    at = offset + RECORD
    _, count = struct.unpack_from('<ii', data, at)
    p = at + 8
    for _ in range(count):
        (points,) = struct.unpack_from('<i', data, p)
        pts = [struct.unpack_from('<iii', data, p + 4 + 12 * i)[:2] for i in range(points)]
        p += 4 + 12 * points
        pts = [(ox + canvas(x), oy + canvas(y)) for x, y in pts]
        args = ['mousemove', '--window', window, str(pts[0][0]), str(pts[0][1]), 'mousedown', '1']
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            steps = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) / 2))
            for k in range(1, steps + 1):
                args += ['mousemove', '--window', window, str(round(x0 + (x1 - x0) * k / steps)),
                         str(round(y0 + (y1 - y0) * k / steps)), 'sleep', '0.01']
        args += ['mouseup', '1']
        print(' '.join(args))


if __name__ == '__main__':
    main()
