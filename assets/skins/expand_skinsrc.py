#!/usr/bin/env python3
"""Expands the shared parts of a program skin's description.

    expand_skinsrc.py SOURCE OUTPUT [DEPFILE]

The program skins share their forms and their looks, which the description
format itself cannot do, so their sources use two lines of their own, which
this script resolves before the skin compiler sees the text:

    include "file"          # on its own line: the file's lines, expanded the
                            # same way (the path is relative to the including file)
    style NAME { words }    # a named run of words (it may span lines)
    use NAME                # anywhere outside texts and comments: that run

Everything else passes through unchanged, so the output is a plain
description (tools/skin-compiler). A style must be defined before its first
use; defining a name twice, an unknown style or a missing file is an error.
"""
import os
import re
import sys


class ExpandError(Exception):
    pass


def split_comment(line):
    """(code, comment): the comment starts at the first # outside a quoted text."""
    quoted = False
    i = 0
    while i < len(line):
        ch = line[i]
        if quoted and ch == "\\":
            i += 2
            continue
        if ch == '"':
            quoted = not quoted
        elif ch == "#" and not quoted:
            return line[:i], line[i:]
        i += 1
    return line, ""


def outside_quotes(code):
    """The code cut into (text, quoted) pieces."""
    pieces, start, quoted, i = [], 0, False, 0
    while i < len(code):
        ch = code[i]
        if quoted and ch == "\\":
            i += 2
            continue
        if ch == '"':
            if quoted:
                pieces.append((code[start:i + 1], True))
                start = i + 1
            else:
                pieces.append((code[start:i], False))
                start = i
            quoted = not quoted
        i += 1
    pieces.append((code[start:], quoted))
    return pieces


USE = re.compile(r"(?<![\w.])use\s+([A-Za-z_][\w]*)")


def substitute(code, styles, where):
    out = []
    for text, quoted in outside_quotes(code):
        if not quoted:
            def replace(m):
                if m.group(1) not in styles:
                    raise ExpandError("%s: unknown style %s" % (where, m.group(1)))
                return styles[m.group(1)]
            text = USE.sub(replace, text)
        out.append(text)
    return "".join(out)


def find_unquoted(code, ch):
    pos = 0
    for text, quoted in outside_quotes(code):
        if not quoted and ch in text:
            return pos + text.index(ch)
        pos += len(text)
    return -1


INCLUDE = re.compile(r'\s*include\s+"([^"]+)"\s*$')
STYLE = re.compile(r"\s*style\s+([A-Za-z_]\w*)\s*\{(.*)$")


def expand(path, styles, deps, out, stack=()):
    path = os.path.normpath(path)
    if path in stack:
        raise ExpandError("%s: included from itself" % path)
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as e:
        raise ExpandError("%s: %s" % (path, e.strerror))
    deps.append(path)
    out.append("# from " + os.path.basename(path))
    pending = None  # (name, words so far, line number)
    for number, line in enumerate(lines, 1):
        where = "%s:%d" % (path, number)
        code, comment = split_comment(line)
        if pending is not None:
            end = find_unquoted(code, "}")
            if end < 0:
                pending[1].append(code)
                continue
            pending[1].append(code[:end])
            if code[end + 1:].strip():
                raise ExpandError("%s: text after the end of style %s" % (where, pending[0]))
            define(pending[0], " ".join(pending[1]), styles, where)
            pending = None
            continue
        m = INCLUDE.match(code)
        if m:
            expand(os.path.join(os.path.dirname(path), m.group(1)), styles, deps, out, stack + (path,))
            continue
        m = STYLE.match(code)
        if m:
            body = m.group(2)
            end = find_unquoted(body, "}")
            if end < 0:
                pending = (m.group(1), [body], number)
                continue
            if body[end + 1:].strip():
                raise ExpandError("%s: text after the end of style %s" % (where, m.group(1)))
            define(m.group(1), body[:end], styles, where)
            continue
        out.append(substitute(code, styles, where) + comment)
    if pending is not None:
        raise ExpandError("%s:%d: style %s is not closed" % (path, pending[2], pending[0]))


def define(name, body, styles, where):
    if name in styles:
        raise ExpandError("%s: style %s defined twice" % (where, name))
    styles[name] = " ".join(substitute(body, styles, where).split())


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit("usage: expand_skinsrc.py SOURCE OUTPUT [DEPFILE]")
    source, output = argv[0], argv[1]
    out, deps = [], []
    try:
        expand(source, {}, deps, out)
    except ExpandError as e:
        sys.exit("expand_skinsrc: " + str(e))
    text = "\n".join(out) + "\n"
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, output)
    if len(argv) == 3:
        with open(argv[2] + ".tmp", "w", encoding="utf-8") as f:
            f.write(output.replace(" ", "\\ ") + ": " + " ".join(d.replace(" ", "\\ ") for d in deps) + "\n")
        os.replace(argv[2] + ".tmp", argv[2])


if __name__ == "__main__":
    main(sys.argv[1:])
