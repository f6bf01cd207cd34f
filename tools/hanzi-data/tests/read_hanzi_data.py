#!/usr/bin/env python3
"""Reads chars.dat, rref.dat and clist.dat back on its own and checks their layout.

usage: read_hanzi_data.py DATA_DIR [--dump N]
"""
import re
import struct
import sys

COUNT = 1001
READING = re.compile(r'^[a-zü]{1,9}[1-5]$')
errors = []


def check(ok, what):
    if not ok:
        errors.append(what)


def text(data, at, length, units):
    check(0 <= length <= units, 'text length %d at %d' % (length, at))
    raw = data[at:at + 2 * units]
    check(raw[2 * length:] == bytes(2 * (units - length)), 'text tail not zero at %d' % at)
    return raw[:2 * length].decode('utf-16-le')


def main():
    folder = sys.argv[1]
    dump = int(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[2] == '--dump' else 0
    chars = open(folder + '/chars.dat', 'rb').read()
    rref = open(folder + '/rref.dat', 'rb').read()
    clist = open(folder + '/clist.dat', 'rb').read()

    check(len(clist) == 4016, 'clist.dat size %d' % len(clist))
    words = struct.unpack('<%di' % (len(clist) // 4), clist)
    check(words[0] == COUNT and words[1] == 0, 'clist count or completed')
    check(list(words[2:]) == list(range(COUNT + 1)), 'clist order not the identity')

    check(len(rref) == 214 * 132, 'rref.dat size %d' % len(rref))
    for r in range(214):
        rec = rref[r * 132:(r + 1) * 132]
        main_len, var_len = struct.unpack_from('<b', rec, 1)[0], struct.unpack_from('<b', rec, 8)[0]
        form = text(rec, 2, main_len, 3)
        text(rec, 10, var_len, 11)
        check(main_len >= 1, 'radical %d has no form' % (r + 1))
        meaning = rec[32:132].decode('utf-16-le')
        check('\0' in meaning, 'radical %d meaning not terminated' % (r + 1))
        if r == 0:
            check(form == '一', 'radical 1 is %r' % form)
        if r == 213:
            check(form == '龠', 'radical 214 is %r' % form)

    offsets = struct.unpack_from('<%di' % (COUNT + 1), chars, 0)
    seen = set()
    next_at = 4 * (COUNT + 1)
    for n in range(COUNT + 1):
        o = offsets[n]
        check(o == next_at, 'record %d does not follow the previous one' % n)
        rec = chars[o:o + 276]
        check(len(rec) == 276, 'record %d cut short' % n)
        code, mlen = struct.unpack_from('<HH', rec, 0)
        meaning = text(rec, 4, mlen, 89)
        plen = struct.unpack_from('<H', rec, 182)[0]
        pinyin = text(rec, 184, plen, 40)
        strokes, radical, number = struct.unpack_from('<iii', rec, 264)
        check(number == n, 'record %d holds number %d' % (n, number))
        at = o + 276
        length, count = struct.unpack_from('<ii', chars, at)
        check(count == strokes, 'record %d: %d strokes, block has %d' % (n, strokes, count))
        p = at + 8
        for s in range(count):
            (pts,) = struct.unpack_from('<i', chars, p)
            check(2 <= pts <= 1000, 'record %d stroke %d has %d points' % (n, s, pts))
            for i in range(pts):
                x, y, flag = struct.unpack_from('<iii', chars, p + 4 + 12 * i)
                check(0 <= x <= 300 and 0 <= y <= 300, 'record %d point outside the box' % n)
                check(flag in (0, 1) and not (flag and i in (0, pts - 1)), 'record %d bad corner flag' % n)
            p += 4 + 12 * pts
        check(p - at == length, 'record %d block length %d, holds %d' % (n, length, p - at))
        next_at = p
        if n == 0:
            check(code == 0 and count == 0, 'entry 0 is not empty')
            continue
        ch = chr(code)
        check(0x4E00 <= code <= 0x9FFF and ch not in seen, 'record %d character %04x' % (n, code))
        seen.add(ch)
        check(1 <= radical <= 214, 'record %d radical %d' % (n, radical))
        check(1 <= count <= 64, 'record %d stroke count %d' % (n, count))
        check(meaning and meaning == meaning.strip() and not meaning.endswith((';', ',')), 'record %d meaning %r' % (n, meaning))
        readings = pinyin.split(', ')
        check(all(READING.match(r) for r in readings), 'record %d pinyin %r' % (n, pinyin))
        if n <= dump:
            print(n, ch, radical, strokes, pinyin, '|', meaning)
    check(next_at == len(chars), 'chars.dat has bytes after the last block')
    # The most common characters come first.
    check(chr(struct.unpack_from('<H', chars, offsets[1])[0]) in '的一是了', 'character 1 is not a most common one')

    for e in errors[:20]:
        print('error:', e)
    print('%d passed, %d failed' % (0 if errors else 1, 1 if errors else 0))
    sys.exit(1 if errors else 0)


if __name__ == '__main__':
    main()
