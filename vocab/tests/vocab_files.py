#!/usr/bin/env python3
"""An independent reader and writer of the trainer's files, for the tests.

  options read FILE          -> the six slots, one line
  options write FILE a..f    -> writes six slots
  words read FILE            -> JSON list of [word, pronunciation, meaning, extra, sound-hex]
  words write FILE < JSON    -> writes a word file from that list
  index read FILE            -> JSON list of paths
  index write FILE < JSON    -> writes an index
  scores read FILE           -> JSON {scores: [[complete, c0..c3]], completed, list}
  scores write FILE < JSON
"""
import json
import struct
import sys

HEADER_BYTES = 5648
ENTRY_UNITS = 260


def read_words(data):
    (count,) = struct.unpack_from("<I", data, HEADER_BYTES)
    offsets = struct.unpack_from("<%dI" % count, data, HEADER_BYTES + 4)
    words = []
    for off in offsets:
        pos = off + 2
        texts = []
        for _ in range(4):
            (n,) = struct.unpack_from("<H", data, pos)
            raw = data[pos + 2:pos + 2 + n]
            assert len(raw) == n, "text past the end"
            texts.append(raw)
            pos += 2 + n
        (s,) = struct.unpack_from("<I", data, pos)
        sound = data[pos + 4:pos + 4 + s]
        assert len(sound) == s, "sound past the end"
        words.append([texts[0].decode("utf-16-le"), texts[1].decode("utf-16-le"), texts[2].decode("utf-16-le"),
                      texts[3].hex(), sound.hex()])
    return words


def write_words(words):
    header = bytes(HEADER_BYTES) + struct.pack("<I", len(words))
    pos = len(header) + 4 * len(words)
    offsets, records = [], []
    for w in words:
        rec = struct.pack("<H", 0)
        for text in w[:3]:
            b = text.encode("utf-16-le")
            rec += struct.pack("<H", len(b)) + b
        extra = bytes.fromhex(w[3]) if len(w) > 3 else b""
        rec += struct.pack("<H", len(extra)) + extra
        sound = bytes.fromhex(w[4]) if len(w) > 4 else b""
        rec += struct.pack("<I", len(sound)) + sound
        offsets.append(pos)
        records.append(rec)
        pos += len(rec)
    return header + struct.pack("<%dI" % len(offsets), *offsets) + b"".join(records)


def read_index(data):
    (count,) = struct.unpack_from("<I", data, 0)
    assert len(data) == 4 + 520 * count, "index size %d for %d entries" % (len(data), count)
    paths = []
    for i in range(count):
        raw = data[4 + 520 * i:4 + 520 * (i + 1)].decode("utf-16-le")
        paths.append(raw.split("\0", 1)[0])
    return paths


def write_index(paths):
    out = struct.pack("<I", len(paths))
    for p in paths:
        b = p.encode("utf-16-le")
        assert len(b) < 520
        out += b + bytes(520 - len(b))
    return out


def read_scores(data):
    (count,) = struct.unpack_from("<I", data, 0)
    scores = []
    for i in range(count):
        complete, c0, c1, c2, c3, unused = struct.unpack_from("<i4b8s", data, 4 + 16 * i)
        assert unused == bytes(8), "unused bytes set"
        scores.append([complete, c0, c1, c2, c3])
    completed, length = struct.unpack_from("<iI", data, 4 + 16 * count)
    listed = list(struct.unpack_from("<%di" % length, data, 12 + 16 * count))
    assert len(data) == 12 + 16 * count + 4 * length, "score file of %d bytes" % len(data)
    return {"scores": scores, "completed": completed, "list": listed}


def write_scores(state):
    out = struct.pack("<I", len(state["scores"]))
    for s in state["scores"]:
        out += struct.pack("<i4b8s", s[0], s[1], s[2], s[3], s[4], bytes(8))
    out += struct.pack("<iI", state["completed"], len(state["list"]))
    return out + struct.pack("<%di" % len(state["list"]), *state["list"])


def main():
    kind, op, path = sys.argv[1:4]
    if kind == "options":
        if op == "read":
            data = open(path, "rb").read()
            assert len(data) == 24, "options file of %d bytes" % len(data)
            print(" ".join(str(v) for v in struct.unpack("<6i", data)))
        else:
            open(path, "wb").write(struct.pack("<6i", *[int(v) for v in sys.argv[4:10]]))
        return
    readers = {"words": (read_words, write_words), "index": (read_index, write_index),
               "scores": (read_scores, write_scores)}
    reader, writer = readers[kind]
    if op == "read":
        print(json.dumps(reader(open(path, "rb").read()), ensure_ascii=False))
    else:
        open(path, "wb").write(writer(json.load(sys.stdin)))


if __name__ == "__main__":
    main()
