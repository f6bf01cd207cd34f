#!/usr/bin/env python3
"""An independent reader of compiled skin files, for the tests.

  skinblob.py dump FILE     every header field, record and property, one per line
  skinblob.py check FILE    the layout rules (sorted arrays, search-tree order,
                            balanced trees, 16-bit texts, alignment, indexes)
  skinblob.py fields FILE   every offset and count field as: offset width kind

FILE is a skin archive (the first entry ending in .skin is the database) or a
bare database. Lines of dump are tab-separated; texts escape \\ \t \n.
"""
import struct
import sys
import zipfile

NODES = [  # kind, size
    ("int", 8), ("point", 6), ("string", 4), ("picture", 20), ("colour", 6), ("font", 8)]
MAGIC = "\u0421\u043a\u0438\u043d"


def load(path):
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as z:
            for info in z.infolist():
                if info.filename.lower().endswith(".skin"):
                    return z.read(info)
    with open(path, "rb") as f:
        return f.read()


def esc(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


class Blob:
    def __init__(self, data):
        self.d = data
        self.problems = []
        self.fields = []  # (offset, width, kind)

    def u16(self, o): return struct.unpack_from("<H", self.d, o)[0]
    def i16(self, o): return struct.unpack_from("<h", self.d, o)[0]
    def u32(self, o): return struct.unpack_from("<I", self.d, o)[0]
    def i32(self, o): return struct.unpack_from("<i", self.d, o)[0]

    def text(self, o):
        units = []
        while True:
            if o + 2 > len(self.d):
                raise ValueError("text runs past the end")
            u = self.u16(o)
            if u == 0:
                return struct.pack("<%dH" % len(units), *units).decode("utf-16-le", "surrogatepass")
            units.append(u)
            o += 2

    def field(self, o):
        units = [self.u16(o + 2 * i) for i in range(32)]
        if 0 not in units:
            raise ValueError("name field without terminator")
        n = units.index(0)
        if any(units[n:]):
            raise ValueError("name field not padded with zeros")
        return struct.pack("<%dH" % n, *units[:n]).decode("utf-16-le")

    def short_text(self, o, what):
        self.fields.append((o, 2, "short-text"))
        off = self.u16(o)
        if off % 2:
            self.problems.append("%s at odd offset %d" % (what, off))
        return self.text(off)

    def header(self):
        d = self.d
        if len(d) < 540:
            raise ValueError("shorter than the header")
        magic = struct.unpack_from("<4H", d, 0)
        if "".join(chr(c) for c in magic) != MAGIC:
            raise ValueError("bad magic")
        h = {
            "name": self.field(8), "devices": self.field(476),
            "forms": self.u32(72), "templates": self.u32(76),
            "pictures": self.u32(80), "fonts": self.u32(84), "names": self.u32(88),
            "screens": [struct.unpack_from("<ii", d, 92 + 12 * i) for i in range(32)],
        }
        self.fields += [(72, 4, "record"), (76, 4, "record"), (80, 4, "count"), (84, 4, "count"), (88, 4, "offset")]
        o = h["names"]
        h["picture_names"] = []
        h["font_texts"] = []
        for _ in range(h["pictures"]):
            s = self.text(o)
            h["picture_names"].append(s)
            o += 2 * len(s.encode("utf-16-le")) // 2 + 2
        for _ in range(h["fonts"]):
            s = self.text(o)
            h["font_texts"].append(s)
            o += 2 * len(s.encode("utf-16-le")) // 2 + 2
        return h

    def record(self, o, form, h):
        if o % 4:
            self.problems.append("record at %d not aligned" % o)
        r = {"offset": o, "left": self.u32(o), "right": self.u32(o + 4), "name": self.text(self.u32(o + 8)),
             "props": []}
        self.fields += [(o, 4, "record"), (o + 4, 4, "record"), (o + 8, 4, "offset")]
        for k, (kind, size) in enumerate(NODES):
            b, e = self.u32(o + 12 + 8 * k), self.u32(o + 16 + 8 * k)
            self.fields += [(o + 12 + 8 * k, 4, "array-begin"), (o + 16 + 8 * k, 4, "array-end")]
            if (e - b) % size or e < b or e > len(self.d):
                raise ValueError("bad %s array in %s" % (kind, r["name"]))
            if b % (4 if size in (8,) else 2):
                self.problems.append("%s array of %s not aligned" % (kind, r["name"]))
            names = []
            for n in range(b, e, size):
                name = self.short_text(n, "node name")
                names.append(name)
                if kind == "int":
                    value = (self.i32(n + 4),)
                elif kind == "point":
                    value = (self.i16(n + 2), self.i16(n + 4))
                elif kind == "colour":
                    value = tuple(self.d[n + 2:n + 6])
                elif kind == "string":
                    value = (self.short_text(n + 2, "string value"),)
                elif kind == "picture":
                    coords = struct.unpack_from("<8H", self.d, n + 2)
                    index, stretch = self.d[n + 18], self.d[n + 19]
                    self.fields.append((n + 18, 1, "picture-index"))
                    if index >= h["pictures"]:
                        self.problems.append("picture index %d out of range" % index)
                    if not (coords[0] <= coords[2] <= coords[4] <= coords[6] and coords[1] <= coords[3] <= coords[5] <= coords[7]):
                        self.problems.append("picture rectangles of %s not nested" % name)
                    value = (index,) + coords + (stretch,)
                else:
                    index = self.u32(n + 4)
                    self.fields.append((n + 4, 4, "font-index"))
                    if index >= h["fonts"]:
                        self.problems.append("font index %d out of range" % index)
                    value = (index,)
                r["props"].append((kind, name, value))
            if names != sorted(names, key=units) or len(set(names)) != len(names):
                self.problems.append("%s array of %s not sorted" % (kind, r["name"]))
        if form:
            r["controls"] = self.u32(o + 60)
            count = self.u32(o + 64)
            self.fields += [(o + 60, 4, "record"), (o + 64, 4, "count")]
            r["autos"] = []
            for i in range(count):
                e = o + 68 + 4 * i
                r["autos"].append((self.short_text(e, "class name"), self.short_text(e + 2, "control id")))
        return r

    def tree(self, root, form, h):
        """In-order list of records; checks order, balance and that it is a tree."""
        out, seen = [], set()

        def walk(o, depth):
            if o == 0:
                return 0
            if o in seen:
                raise ValueError("record %d reached twice" % o)
            seen.add(o)
            r = self.record(o, form, h)
            hl = walk(r["left"], depth + 1)
            out.append(r)
            hr = walk(r["right"], depth + 1)
            if abs(hl - hr) > 1:
                self.problems.append("tree not balanced at %s" % r["name"])
            return 1 + max(hl, hr)

        walk(root, 0)
        names = [r["name"] for r in out]
        if names != sorted(names, key=units) or len(set(names)) != len(names):
            self.problems.append("tree not in search order: %s" % names)
        return out


def units(s):
    return list(struct.unpack("<%dH" % (len(s.encode("utf-16-le")) // 2), s.encode("utf-16-le")))


def read(path):
    b = Blob(load(path))
    h = b.header()
    forms = b.tree(h["forms"], True, h)
    for f in forms:
        f["control_records"] = b.tree(f["controls"], False, h)
    templates = b.tree(h["templates"], False, h)
    return b, h, forms, templates


def dump(path):
    b, h, forms, templates = read(path)
    lines = ["skin\t%s\t%s" % (esc(h["name"]), esc(h["devices"]))]
    lines += ["screen\t%d\t%d" % s for s in h["screens"] if s != (0, 0)]
    lines += ["picturename\t%d\t%s" % (i, esc(n)) for i, n in enumerate(h["picture_names"])]
    lines += ["fonttext\t%d\t%s" % (i, esc(n)) for i, n in enumerate(h["font_texts"])]

    def props(r):
        for kind, name, value in r["props"]:
            shown = [esc(v) if isinstance(v, str) else str(v) for v in value]
            lines.append("\t".join([kind, esc(name)] + shown))

    for f in forms:
        lines.append("form\t%s" % esc(f["name"]))
        props(f)
        for i, (cls, cid) in enumerate(f["autos"]):
            lines.append("auto\t%d\t%s\t%s" % (i, esc(cls), esc(cid)))
        for c in f["control_records"]:
            lines.append("control\t%s\t%s" % (esc(f["name"]), esc(c["name"])))
            props(c)
    for t in templates:
        lines.append("template\t%s" % esc(t["name"]))
        props(t)
    sys.stdout.write("\n".join(lines) + "\n")


def check(path):
    b, h, forms, templates = read(path)
    # Every text that a node or an auto entry names must lie in the first 64 KiB.
    for o, w, kind in b.fields:
        if kind == "short-text":
            end = b.u16(o) + 2 * (len(b.text(b.u16(o)).encode("utf-16-le")) // 2) + 2
            if end > 0x10000:
                b.problems.append("text at %d ends beyond 64 KiB" % b.u16(o))
    kinds = set()
    for f in forms:
        if f["name"] in kinds:
            b.problems.append("form record twice")
        kinds.add(f["name"])
    for p in b.problems:
        print(p)
    return 1 if b.problems else 0


def fields(path):
    b, h, forms, templates = read(path)
    for o, w, kind in sorted(set(b.fields)):
        print("%d\t%d\t%s" % (o, w, kind))


if __name__ == "__main__":
    command, path = sys.argv[1], sys.argv[2]
    if command == "dump":
        dump(path)
    elif command == "check":
        sys.exit(check(path))
    elif command == "fields":
        fields(path)
    else:
        sys.exit("unknown command " + command)
