"""Widths of texts in a TrueType face as the platform's drawing layer lays
them out: each glyph's advance rounded to whole pixels at the em size (as
FreeType scales it), no
kerning, greedy wrapping at spaces; the line height is the ascent and descent,
each rounded up. Read from the font file's own tables (cmap, hmtx, hhea, head),
found with fontconfig's fc-match."""
import struct
import subprocess


class Face:
    def __init__(self, path):
        data = open(path, 'rb').read()
        count = struct.unpack_from('>H', data, 4)[0]
        tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from('>4sIII', data, 12 + 16 * i)
            tables[tag.decode('latin-1')] = (offset, length)
        head = tables['head'][0]
        self.units = struct.unpack_from('>H', data, head + 18)[0]
        hhea = tables['hhea'][0]
        self.ascender, self.descender = struct.unpack_from('>hh', data, hhea + 4)
        metrics = struct.unpack_from('>H', data, hhea + 34)[0]
        hmtx = tables['hmtx'][0]
        self.advances = [struct.unpack_from('>H', data, hmtx + 4 * i)[0] for i in range(metrics)]
        self.glyphs = self._cmap(data, tables['cmap'][0])

    @staticmethod
    def _cmap(data, cmap):
        """The Unicode BMP map (format 4) of the face."""
        for i in range(struct.unpack_from('>H', data, cmap + 2)[0]):
            platform, encoding, offset = struct.unpack_from('>HHI', data, cmap + 4 + 8 * i)
            at = cmap + offset
            if (platform, encoding) in ((3, 1), (0, 3)) and struct.unpack_from('>H', data, at)[0] == 4:
                segments = struct.unpack_from('>H', data, at + 6)[0] // 2
                ends = struct.unpack_from('>%dH' % segments, data, at + 14)
                starts = struct.unpack_from('>%dH' % segments, data, at + 16 + 2 * segments)
                deltas = struct.unpack_from('>%dh' % segments, data, at + 16 + 4 * segments)
                ranges_at = at + 16 + 6 * segments
                ranges = struct.unpack_from('>%dH' % segments, data, ranges_at)
                out = {}
                for s in range(segments):
                    for c in range(starts[s], ends[s] + 1):
                        if c == 0xFFFF:
                            continue
                        if ranges[s] == 0:
                            g = (c + deltas[s]) & 0xFFFF
                        else:
                            g = struct.unpack_from('>H', data, ranges_at + 2 * s + ranges[s] + 2 * (c - starts[s]))[0]
                            g = (g + deltas[s]) & 0xFFFF if g else 0
                        out[c] = g
                return out
        raise ValueError('no Unicode map in the face')

    def has(self, ch):
        return self.glyphs.get(ord(ch), 0) != 0

    def advance(self, ch, em):
        """FreeType's way: the scale and the advance in 26.6 fixed point, then rounded to a pixel."""
        g = self.glyphs.get(ord(ch), 0)
        units = self.advances[min(g, len(self.advances) - 1)]
        scale = (em * 64 * 65536 + self.units // 2) // self.units
        advance = (units * scale + 0x8000) >> 16
        return (advance + 32) >> 6

    def line_height(self, em):
        up = -(-self.ascender * em // self.units)
        down = -(self.descender * em // self.units)
        return up + down


def find_face(pattern):
    return Face(subprocess.run(['fc-match', '-f', '%{file}', pattern], stdout=subprocess.PIPE,
                               check=True).stdout.decode())


def width(face, text, em):
    return sum(face.advance(c, em) for c in text)


def wrap(face, text, em, box):
    """The lines of a text wrapped at spaces into a box that wide."""
    lines, current = [], ''
    for word in text.split(' '):
        trial = (current + ' ' + word) if current else word
        if current and width(face, trial, em) > box:
            lines.append(current)
            current = word
        else:
            current = trial
    lines.append(current)
    return lines


def fits(face, text, em, box_width, box_height):
    """The text wrapped in the box takes no more lines than the box shows whole,
    and no word is wider than the box."""
    lines = wrap(face, text, em, box_width)
    return (len(lines) * face.line_height(em) <= box_height
            and all(width(face, word, em) <= box_width for word in text.split(' ')))
