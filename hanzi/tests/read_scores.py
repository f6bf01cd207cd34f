#!/usr/bin/env python3
"""Reads scores.dat on its own: 1001 records of 20 little-endian int32 slots.

Record n holds the slots of character n, for n from 1 to 1000; record 0, which
no character has, holds those of character 1001.

usage: read_scores.py SCORES_FILE
Prints one line per character with a non-zero slot, in rising number:
"character slot=value ...".
"""
import struct
import sys

RECORDS = 1001
SLOTS = 20
LAST_CHARACTER = 1001


def main():
    data = open(sys.argv[1], 'rb').read()
    if len(data) != RECORDS * SLOTS * 4:
        print('scores.dat size %d' % len(data))
        return 1
    values = struct.unpack('<%di' % (RECORDS * SLOTS), data)
    for character in range(1, LAST_CHARACTER + 1):
        r = 0 if character == LAST_CHARACTER else character
        record = values[r * SLOTS:(r + 1) * SLOTS]
        slots = ['%d=%d' % (i, v) for i, v in enumerate(record) if v != 0]
        if slots:
            print('%d %s' % (character, ' '.join(slots)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
