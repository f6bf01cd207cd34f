#!/usr/bin/env python3
"""Reads scores.dat on its own: 1001 records of 20 little-endian int32 slots.

usage: read_scores.py SCORES_FILE
Prints one line per record with a non-zero slot: "character slot=value ...".
"""
import struct
import sys

RECORDS = 1001
SLOTS = 20


def main():
    data = open(sys.argv[1], 'rb').read()
    if len(data) != RECORDS * SLOTS * 4:
        print('scores.dat size %d' % len(data))
        return 1
    values = struct.unpack('<%di' % (RECORDS * SLOTS), data)
    for r in range(RECORDS):
        record = values[r * SLOTS:(r + 1) * SLOTS]
        slots = ['%d=%d' % (i, v) for i, v in enumerate(record) if v != 0]
        if slots:
            print('%d %s' % (r, ' '.join(slots)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
