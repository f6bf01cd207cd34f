#!/usr/bin/env python3
"""Makes the character trainer's chars.dat, rref.dat and clist.dat.

Sources: Debian's Unihan tables (order by corpus frequency, readings,
meanings, radical and strokes; the radicals from CJKRadicals.txt) and the
stroke medians of the npm package hanzi-writer-data. Everything written is
checked before it is kept; a character whose data is missing is left out.

usage: hanzi_data.py [--unicode DIR] [--strokes DIR] [--count N] OUT_DIR
"""
import argparse
import bz2
import json
import math
import os
import re
import struct
import sys
import unicodedata

RECORD_SIZE = 276
MEANING_UNITS = 89
PINYIN_UNITS = 40
RADICAL_SIZE = 132
RADICALS = 214
COUNT = 1001
# Stroke-data space: 0..300 on both axes, y downwards.
BOX = 300
# hanzi-writer-data: 1024 units, y up, baseline so that y 900 is the top.
SRC_SIZE = 1024.0
SRC_TOP = 900.0
# Spacing of the resampled points: about 3 pixels on the 130-pixel practice canvas,
# so that two points apart are far enough for the judge to move its target on
# even where the pen turns, and near enough to stay within its distance limits.
SPACING = 7.0
# A vertex turning by more than this (degrees) is a corner.
CORNER_ANGLE = 50.0
# How far the extra point lies behind a flagged point.
CORNER_STEP = 4.0
MAX_POINTS = 1000

TONE_MARKS = {}
for base, marks in (('a', 'āáǎà'), ('e', 'ēéěè'), ('i', 'īíǐì'), ('o', 'ōóǒò'),
                    ('u', 'ūúǔù'), ('ü', 'ǖǘǚǜ'), ('m', '\0ḿ\0\0'), ('n', '\0ńňǹ')):
    for tone, mark in enumerate(marks, 1):
        if mark != '\0':
            TONE_MARKS[mark] = (base, tone)
READING_RE = re.compile(r'^[a-zü]{1,9}[1-5]$')


def fail(message):
    sys.stderr.write('hanzi_data: %s\n' % message)
    sys.exit(1)


def read_unihan(path, fields):
    table = {}
    with bz2.open(path, 'rt', encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            code, field, value = line.rstrip('\n').split('\t', 2)
            if field in fields:
                table.setdefault(int(code[2:], 16), {})[field] = value
    return table


def numbered(reading):
    """A tone-marked reading as letters plus tone digit (5 for the neutral tone)."""
    tone = 5
    letters = []
    for ch in unicodedata.normalize('NFC', reading.lower()):
        if ch in TONE_MARKS:
            base, tone = TONE_MARKS[ch]
            letters.append(base)
        else:
            letters.append(ch)
    text = ''.join(letters) + str(tone)
    return text if READING_RE.match(text) else None


def pinyin_text(fields):
    if 'kHanyuPinlu' in fields:
        readings = [r.split('(')[0] for r in fields['kHanyuPinlu'].split()]
    elif 'kMandarin' in fields:
        readings = fields['kMandarin'].split()
    else:
        return None
    out = []
    for r in readings:
        n = numbered(r)
        if n is None:
            return None
        if n not in out and len(', '.join(out + [n])) <= PINYIN_UNITS:
            out.append(n)
    return ', '.join(out) if out else None


def cut_at_word(text, units):
    """At most `units` UTF-16 units, cut at a word boundary, no dangling separator."""
    text = ' '.join(text.split())
    if len(text.encode('utf-16-le')) // 2 <= units:
        return text
    cut = text[:units + 1]
    space = cut.rfind(' ')
    cut = cut[:space] if space > 0 else text[:units]
    return cut.rstrip(' ;,:')


def utf16_units(text):
    return list(struct.unpack('<%dH' % (len(text.encode('utf-16-le')) // 2), text.encode('utf-16-le')))


def resample(points):
    """Dense points along a polyline; the point just past each sharp interior turn flagged (1)."""
    pts = []
    for p in points:
        if not pts or math.dist(p, pts[-1]) > 0.5:
            pts.append(p)
    if len(pts) == 1:
        return [(pts[0][0], pts[0][1], 0), (pts[0][0], pts[0][1], 0)]
    corner = [False] * len(pts)
    for i in range(1, len(pts) - 1):
        a = math.atan2(pts[i][1] - pts[i - 1][1], pts[i][0] - pts[i - 1][0])
        b = math.atan2(pts[i + 1][1] - pts[i][1], pts[i + 1][0] - pts[i][0])
        turn = abs((math.degrees(b - a) + 180.0) % 360.0 - 180.0)
        # A turn between short pieces is a curve, not a corner.
        if turn > CORNER_ANGLE and math.dist(pts[i], pts[i - 1]) >= SPACING and math.dist(pts[i], pts[i + 1]) >= SPACING:
            corner[i] = True
    # Pieces between corners, each resampled evenly by arc length.
    out = [(pts[0][0], pts[0][1], 0)]
    start = 0
    for i in range(1, len(pts)):
        if not corner[i] and i != len(pts) - 1:
            continue
        piece = pts[start:i + 1]
        lengths = [math.dist(piece[j], piece[j + 1]) for j in range(len(piece) - 1)]
        total = sum(lengths)
        steps = max(1, round(total / SPACING))
        for s in range(1, steps + 1):
            want = total * s / steps
            j, run = 0, 0.0
            while j < len(lengths) - 1 and run + lengths[j] < want:
                run += lengths[j]
                j += 1
            t = 0.0 if lengths[j] == 0 else min(1.0, (want - run) / lengths[j])
            x = piece[j][0] + (piece[j + 1][0] - piece[j][0]) * t
            y = piece[j][1] + (piece[j + 1][1] - piece[j][1]) * t
            out.append((x, y, 1 if (s == steps and corner[i]) else 0))
        start = i
    # The flag goes on the first point past the turn, and an extra point
    # follows it closely: the judge moves its target over the flagged point to
    # the next one, which is then still near the pen.
    flagged = []
    mark = False
    for i, (x, y, f) in enumerate(out):
        flagged.append((x, y, 1 if mark else 0))
        if mark:
            nx, ny = out[i + 1][0] - x, out[i + 1][1] - y
            t = min(CORNER_STEP / math.hypot(nx, ny), 0.5)
            flagged.append((x + nx * t, y + ny * t, 0))
        mark = bool(f) and 0 < i and i + 2 < len(out)
    return flagged


def stroke_block(medians):
    strokes = []
    for median in medians:
        pts = [(min(BOX, max(0.0, x * BOX / SRC_SIZE)), min(BOX, max(0.0, (SRC_TOP - y) * BOX / SRC_SIZE)))
               for x, y in median]
        strokes.append([(int(round(x)), int(round(y)), f) for x, y, f in resample(pts)])
    words = [len(strokes)]
    for s in strokes:
        words.append(len(s))
        for x, y, f in s:
            words += [x, y, f]
    return struct.pack('<%di' % (len(words) + 1), 4 * (len(words) + 1), *words), strokes


def check_block(block, stroke_count):
    words = struct.unpack('<%di' % (len(block) // 4), block)
    if len(block) % 4 or words[0] != len(block) or words[1] != stroke_count:
        fail('stroke block length or count')
    at = 2
    for _ in range(words[1]):
        n = words[at]
        at += 1
        if n < 2 or n > MAX_POINTS or at + 3 * n > len(words):
            fail('stroke point count %d' % n)
        for p in range(n):
            x, y, f = words[at + 3 * p:at + 3 * p + 3]
            if not (0 <= x <= BOX and 0 <= y <= BOX) or f not in (0, 1):
                fail('stroke point out of the box')
            if f == 1 and (p == 0 or p == n - 1):
                fail('corner on a stroke end')
        at += 3 * n
    if at != len(words):
        fail('stroke block holds more than its strokes')


def char_record(ch, meaning, pinyin, strokes, radical, number):
    m = utf16_units(meaning)
    p = utf16_units(pinyin)
    if len(m) > MEANING_UNITS or len(p) > PINYIN_UNITS or (number and not 1 <= radical <= RADICALS):
        fail('record field too long for %r' % ch)
    rec = struct.pack('<HH', ord(ch) if ch else 0, len(m)) + struct.pack('<89H', *(m + [0] * (MEANING_UNITS - len(m))))
    rec += struct.pack('<H', len(p)) + struct.pack('<40H', *(p + [0] * (PINYIN_UNITS - len(p))))
    rec += struct.pack('<iii', strokes, radical, number)
    assert len(rec) == RECORD_SIZE
    return rec


def radical_records(unicode_dir, definitions):
    main, variants = {}, {}
    with open(os.path.join(unicode_dir, 'CJKRadicals.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#')[0].strip()
            if not line:
                continue
            number, _radical, ideograph = [x.strip() for x in line.split(';')]
            ch = chr(int(ideograph, 16))
            if number.endswith("'"):
                variants.setdefault(int(number.rstrip("'")), []).append(ch)
            else:
                main[int(number)] = ch
    out = bytearray()
    for r in range(1, RADICALS + 1):
        if r not in main:
            fail('radical %d missing' % r)
        form = utf16_units(main[r])
        var = []
        for v in variants.get(r, []):
            u = utf16_units(v)
            if len(var) + len(u) <= 11:
                var += u
        meaning = utf16_units(cut_at_word(definitions.get(ord(main[r]), {}).get('kDefinition', ''), 49))
        rec = struct.pack('<Bb', 0, len(form)) + struct.pack('<3H', *(form + [0] * (3 - len(form))))
        rec += struct.pack('<bB', len(var), 0) + struct.pack('<11H', *(var + [0] * (11 - len(var))))
        rec += struct.pack('<50H', *(meaning + [0] * (50 - len(meaning))))
        assert len(rec) == RADICAL_SIZE
        out += rec
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--unicode', default='/usr/share/unicode')
    ap.add_argument('--strokes', default=os.path.join(here, '..', 'npm', 'node_modules', 'hanzi-writer-data'))
    ap.add_argument('--count', type=int, default=COUNT)
    ap.add_argument('out')
    args = ap.parse_args()

    readings = read_unihan(os.path.join(args.unicode, 'Unihan_Readings.txt.bz2'),
                           {'kHanyuPinlu', 'kMandarin', 'kDefinition'})
    sources = read_unihan(os.path.join(args.unicode, 'Unihan_IRGSources.txt.bz2'),
                          {'kIRG_GSource', 'kRSUnicode', 'kTotalStrokes'})

    def frequency(code):
        return sum(int(x) for x in re.findall(r'\((\d+)\)', readings[code]['kHanyuPinlu']))

    # Simplified common characters: GB2312 (G0 source), ordered by corpus count.
    candidates = [c for c, f in readings.items()
                  if 'kHanyuPinlu' in f and sources.get(c, {}).get('kIRG_GSource', '').startswith('G0-')]
    candidates.sort(key=lambda c: (-frequency(c), c))

    records = []
    for code in candidates:
        if len(records) == args.count:
            break
        f, s = readings[code], sources.get(code, {})
        ch = chr(code)
        path = os.path.join(args.strokes, ch + '.json')
        pinyin = pinyin_text(f)
        meaning = cut_at_word(f.get('kDefinition', ''), MEANING_UNITS)
        rs = re.match(r"^(\d+)'*\.", s.get('kRSUnicode', '').split()[0] if s.get('kRSUnicode') else '')
        if code > 0xFFFF or not pinyin or not meaning or not rs or not os.path.exists(path):
            continue
        with open(path, encoding='utf-8') as fh:
            medians = json.load(fh).get('medians', [])
        if not medians:
            continue
        block, strokes = stroke_block(medians)
        check_block(block, len(medians))
        records.append((ch, meaning, pinyin, len(medians), int(rs.group(1)), block))
    if len(records) != args.count:
        fail('only %d characters have all their data' % len(records))

    # Entry 0 is an empty character with no strokes, so reading it is harmless.
    table_size = 4 * (args.count + 1)
    body = bytearray()
    offsets = []
    entries = [('', '', '', 0, 0, struct.pack('<ii', 8, 0))] + records
    for number, (ch, meaning, pinyin, strokes, radical, block) in enumerate(entries):
        offsets.append(table_size + len(body))
        body += char_record(ch, meaning, pinyin, strokes, radical, number) + block
    chars = struct.pack('<%di' % len(offsets), *offsets) + bytes(body)
    clist = struct.pack('<ii', args.count, 0) + struct.pack('<%di' % (args.count + 1), *range(args.count + 1))
    rref = radical_records(args.unicode, readings)

    os.makedirs(args.out, exist_ok=True)
    for name, data in (('chars.dat', chars), ('rref.dat', rref), ('clist.dat', clist)):
        tmp = os.path.join(args.out, name + '.tmp')
        with open(tmp, 'wb') as fh:
            fh.write(data)
        os.replace(tmp, os.path.join(args.out, name))


if __name__ == '__main__':
    main()
