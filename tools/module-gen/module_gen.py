#!/usr/bin/env python3
"""Draws the control library's pictures and packs them into resource modules.

    module_gen.py MANIFEST OUT_FILE [--sheet PNG]   # one module from its manifest
    module_gen.py --outputs MANIFEST OUT_FILE       # the files it would write

A manifest (assets/modules/*.txt) lists "identifier picture-name" lines; every
picture is drawn here at the cell geometry the controls cut it by, written as
a 24-bit BMP file and stored as an RT_BITMAP resource. The module layout is the
one platform/core/ResourceModule.h reads:
  "SVRM", version u16 = 1, count u16, entries (type u16, id u16, offset u32,
  size u32), then the resources' bytes; all little-endian.
The output is a function of this file and the manifest alone.
"""
import struct
import sys
import zlib

RT_BITMAP = 2

WHITE = (255, 255, 255)


def grey(v):
    return (v, v, v)


def rgb(colorref):
    """A COLORREF (0x00BBGGRR) as (r, g, b)."""
    return (colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Picture:
    def __init__(self, w, h, fill=WHITE):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def cover(self, x, y, c, alpha):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            self.px[y][x] = mix(self.px[y][x], c, min(1.0, alpha))

    def shape(self, x0, y0, w, h, inside, c, samples=4):
        """Anti-aliased fill of the cells (x0..x0+w, y0..y0+h) where inside(fx, fy) holds."""
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                n = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                            n += 1
                self.cover(x, y, c, n / (samples * samples))

    def paste(self, other, x, y):
        for yy in range(other.h):
            for xx in range(other.w):
                self.set(x + xx, y + yy, other.px[yy][xx])


def in_round_rect(l, t, r, b, radius):
    """Point test of a rounded rectangle with corners of the radius."""
    def inside(x, y):
        if x < l or x > r or y < t or y > b:
            return False
        cx = min(max(x, l + radius), r - radius)
        cy = min(max(y, t + radius), b - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def ring(outer, inner):
    return lambda x, y: outer(x, y) and not inner(x, y)


# ---------------------------------------------------------------- pictures

# Button faces: five cells of 30 x 22 (left cap 10, middle 10, right cap 10):
# x 0 normal, 30 created or released, 60 pressed or disabled state, 90
# disabled, 120 inactive. The corners outside the rounded face are white, the
# paper the buttons sit on.
BUTTON_LOOKS = {
    # border, top of the face, bottom of the face
    "plain": [
        (grey(168), (255, 255, 255), (226, 230, 238)),
        (grey(160), (255, 255, 255), (218, 224, 236)),
        (rgb(0xc00000), (206, 214, 232), (240, 243, 250)),
        (grey(214), (250, 250, 250), (240, 240, 240)),
        (grey(232), (253, 253, 253), (248, 248, 248)),
    ],
    "alt": [
        (rgb(0xc08040), (244, 250, 255), (200, 222, 246)),
        (rgb(0xb07030), (240, 248, 255), (190, 214, 244)),
        (rgb(0xc00000), (170, 196, 236), (226, 236, 250)),
        (grey(214), (246, 248, 252), (236, 238, 242)),
        (grey(232), (252, 252, 253), (246, 246, 248)),
    ],
}


def button_strip(look, cell_w=30, cell_h=22, cells=5):
    p = Picture(cell_w * cells, cell_h)
    for i, (border, top, bottom) in enumerate(BUTTON_LOOKS[look][:cells]):
        x0 = i * cell_w
        outer = in_round_rect(x0 + 0.5, 0.5, x0 + cell_w - 0.5, cell_h - 0.5, 5)
        inner = in_round_rect(x0 + 1.5, 1.5, x0 + cell_w - 1.5, cell_h - 1.5, 4)
        for y in range(cell_h):
            face = mix(top, bottom, y / (cell_h - 1))
            row = lambda fx, fy, y=y: inner(fx, fy) and y <= fy < y + 1
            p.shape(x0, y, cell_w, 1, row, face)
        p.shape(x0, 0, cell_w, cell_h, ring(outer, inner), border)
    return p


def desktop_button_strip(look):
    # The desktop build's strips: five cells of 34 x 24.
    return button_strip(look, 34, 24)


def checkbox_tick():
    # Three 12 x 12 cells (normal, hover, grey), drawn with SRCAND: white leaves
    # the box as it is, the tick darkens it.
    p = Picture(36, 12)
    for i, c in enumerate((rgb(0x800000), rgb(0xc00000), grey(192))):
        x0 = i * 12

        def tick(x, y, x0=x0):
            # Two strokes of width 2: (2, 6) -> (5, 9) -> (10, 2).
            def near(ax, ay, bx, by):
                dx, dy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - x0 - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
                px, py = ax + t * dx, ay + t * dy
                return (x - x0 - px) ** 2 + (y - py) ** 2 <= 1.1 ** 2
            return near(2, 6, 5, 9) or near(5, 9, 10, 2.5)
        p.shape(x0, 0, 12, 12, tick, c)
    return p


def speaker(index):
    # 19 x 14: 0 idle, 1 after a release or after playing, 2 pressed or playing, 3 spare.
    face = [grey(250), (255, 255, 255), (214, 224, 244), (255, 255, 255)][index]
    ink = [grey(150), rgb(0x800000), rgb(0xc00000), rgb(0xff0000)][index]
    p = Picture(19, 14)
    box = in_round_rect(0.5, 0.5, 18.5, 13.5, 3)
    p.shape(0, 0, 19, 14, box, face)
    p.shape(0, 0, 19, 14, ring(box, in_round_rect(1.5, 1.5, 17.5, 12.5, 2)), ink)
    # The speaker: a small box and a cone.
    p.rect(4, 5, 2, 4, ink)
    p.shape(0, 0, 19, 14, lambda x, y: 6 <= x <= 9 and abs(y - 7) <= 1.5 + (x - 6) * 0.8, ink)
    # Two sound waves.
    for r in (2.5, 4.5):
        p.shape(0, 0, 19, 14, lambda x, y, r=r: x > 10 and abs(((x - 9.5) ** 2 + (y - 7) ** 2) ** 0.5 - r) <= 0.55
                and abs(y - 7) < r * 0.8, ink)
    return p


BEVEL_OUTER = {"top": 153, "right": 228, "bottom": 249, "left": 143}
BEVEL_INNER = {"top": 180, "right": 225, "bottom": 242, "left": 198}


def bevel_corners(radius):
    # Cells: top left (0, 0, 7, 7), top right (8, 0, 7, 6), bottom right
    # (16, 0, 6, 6), bottom left (23, 0, 6, 6). Each rounds its corner of the
    # two bevel lines: white outside, the edges' greys along the curve.
    p = Picture(29, 7)

    def corner(x0, w, h, left, top, vertical, horizontal):
        # The curve's centre lies radius + 1/2 inside the corner, so it meets
        # the straight outer lines on pixel centres.
        cx = radius + 0.5 if left else w - radius - 0.5
        cy = radius + 0.5 if top else h - radius - 0.5
        for y in range(h):
            for x in range(w):
                ex = cx - (x + 0.5) if left else (x + 0.5) - cx
                ey = cy - (y + 0.5) if top else (y + 0.5) - cy
                if ex > 0 and ey > 0:
                    r = radius - (ex * ex + ey * ey) ** 0.5
                    outer = (BEVEL_OUTER[vertical] + BEVEL_OUTER[horizontal]) // 2
                    inner = (BEVEL_INNER[vertical] + BEVEL_INNER[horizontal]) // 2
                elif ex > 0:
                    r = x if left else w - 1 - x
                    outer, inner = BEVEL_OUTER[vertical], BEVEL_INNER[vertical]
                elif ey > 0:
                    r = y if top else h - 1 - y
                    outer, inner = BEVEL_OUTER[horizontal], BEVEL_INNER[horizontal]
                else:
                    r = 9
                if -0.5 <= r < 0.5:
                    c = grey(outer)
                elif 0.5 <= r < 1.5:
                    c = grey(inner)
                else:
                    c = WHITE
                p.set(x0 + x, y, c)
    corner(0, 7, 7, True, True, "left", "top")
    corner(8, 7, 6, False, True, "right", "top")
    corner(16, 6, 6, False, False, "right", "bottom")
    corner(23, 6, 6, True, False, "left", "bottom")
    return p


def caption_bar():
    # Two 9-pixel cells (x 0 active, x 9 inactive), 20 high: columns 0 to 4 the
    # left cap, 5 the middle column, 5 to 8 the right cap.
    p = Picture(18, 20)
    for cell, (top, bottom, edge) in enumerate((((255, 255, 255), (222, 230, 244), grey(176)),
                                                ((252, 252, 252), (238, 238, 238), grey(208)))):
        for y in range(20):
            c = mix(top, bottom, y / 19)
            for x in range(9):
                p.set(cell * 9 + x, y, c)
        for y in range(20):
            p.set(cell * 9, y, edge)
            p.set(cell * 9 + 8, y, edge)
        for x in range(9):
            p.set(cell * 9 + x, 19, edge)
    return p


def caption_close():
    # Three 19 x 14 cells: x 0 normal, 19 hover, 38 pressed.
    p = Picture(57, 14)
    looks = ((grey(248), grey(150)), ((232, 238, 252), rgb(0xc00000)), ((196, 210, 240), rgb(0xff0000)))
    for i, (face, ink) in enumerate(looks):
        x0 = i * 19
        box = in_round_rect(x0 + 0.5, 0.5, x0 + 18.5, 13.5, 3)
        p.shape(x0, 0, 19, 14, box, face)
        p.shape(x0, 0, 19, 14, ring(box, in_round_rect(x0 + 1.5, 1.5, x0 + 17.5, 12.5, 2)), ink)

        def cross(x, y, x0=x0):
            u, v = x - x0 - 9.5, y - 7
            return abs(u) <= 3.6 and abs(v) <= 3.6 and (abs(u - v) <= 0.9 or abs(u + v) <= 0.9)
        p.shape(x0, 0, 19, 14, cross, ink)
    return p


def caption_icon():
    # Two 12 x 12 cells: x 0 normal, x 12 hover or pressed: a small speech bubble.
    p = Picture(24, 12)
    for i, c in enumerate((grey(150), rgb(0xc00000))):
        x0 = i * 12
        bubble = in_round_rect(x0 + 0.5, 1.5, x0 + 11.5, 8.5, 3)
        p.shape(x0, 0, 12, 12, bubble, c)
        p.shape(x0, 0, 12, 12, lambda x, y, x0=x0: 8 <= y <= 11.5 and x0 + 2.5 <= x <= x0 + 2.5 + (11.5 - y), c)
        p.shape(x0, 0, 12, 12, lambda x, y, x0=x0: y >= 4 and y < 5.5 and x0 + 3 <= x <= x0 + 9, WHITE)
    return p


def bfc_frame():
    # Columns x 0 (active) and x 14 (inactive), each 13 wide: corners of 13 x 13
    # at y 0 (top left), 14 (top right), 28 (bottom left), 42 (bottom right); at
    # y 56 the top and bottom edge column (1 x 3) and the side piece (3 x 2 at x + 3).
    p = Picture(27, 59)
    # The ring is three lines, darkest in the middle, so one side piece serves both sides.
    for col, shades in ((0, (grey(214), grey(194), grey(214))), (14, (grey(232), grey(220), grey(232)))):
        def corner_at(y0, cx, cy):
            left, top = cx > 6, cy > 6
            for y in range(13):
                for x in range(13):
                    ex = cx - (x + 0.5) if left else (x + 0.5) - cx
                    ey = cy - (y + 0.5) if top else (y + 0.5) - cy
                    if ex > 0 and ey > 0:
                        r = 10 - (ex * ex + ey * ey) ** 0.5
                    elif ex > 0:
                        r = x if left else 12 - x
                    elif ey > 0:
                        r = y if top else 12 - y
                    else:
                        r = 99
                    if r < -0.5:
                        c = WHITE
                    elif r < 0:
                        c = mix(WHITE, shades[0], r + 1)
                    elif r < 2.5:
                        c = shades[min(2, int(r + 0.5))]
                    else:
                        c = WHITE
                    p.set(col + x, y0 + y, c)
        corner_at(0, 10.5, 10.5)
        corner_at(14, 2.5, 10.5)
        corner_at(28, 10.5, 2.5)
        corner_at(42, 2.5, 2.5)
        for i in range(3):
            p.set(col, 56 + i, shades[i])
            p.set(col + 3 + i, 56, shades[i])
            p.set(col + 3 + i, 57, shades[i])
    return p


def dropdown_arrow():
    # Three 16 x 15 cells at x 0 normal, 16 open, 32 pressed.
    p = Picture(48, 15)
    looks = ((grey(246), grey(128)), ((230, 236, 250), rgb(0xc00000)), ((200, 212, 240), rgb(0x800000)))
    for i, (face, ink) in enumerate(looks):
        x0 = i * 16
        box = in_round_rect(x0 + 0.5, 0.5, x0 + 15.5, 14.5, 2)
        p.shape(x0, 0, 16, 15, box, face)
        p.shape(x0, 0, 16, 15, ring(box, in_round_rect(x0 + 1.5, 1.5, x0 + 14.5, 13.5, 1)), grey(192))
        p.shape(x0, 0, 16, 15, lambda x, y, x0=x0: 5 <= y <= 10 and abs(x - x0 - 8) <= (10 - y) * 0.8, ink)
    return p


def msgbox_icon(kind):
    # 32 x 32 on white: a blue disc with a white glyph ("?" or "i").
    p = Picture(32, 32)
    blue = (40, 96, 200) if kind == "info" else (0, 128, 160)
    p.shape(0, 0, 32, 32, lambda x, y: (x - 16) ** 2 + (y - 16) ** 2 <= 14.5 ** 2, blue)
    if kind == "info":
        p.shape(0, 0, 32, 32, lambda x, y: (x - 16) ** 2 + (y - 8.5) ** 2 <= 2.4 ** 2, WHITE)
        p.shape(0, 0, 32, 32, lambda x, y: 13.8 <= x <= 18.2 and 13 <= y <= 25, WHITE)
        p.shape(0, 0, 32, 32, lambda x, y: 11.5 <= x <= 20.5 and 23.5 <= y <= 25.5, WHITE)
    else:
        def hook(x, y):
            d = ((x - 16) ** 2 + (y - 12) ** 2) ** 0.5
            if 3.2 <= d <= 6.2 and not (x < 16 and y > 12):
                return True
            return 14 <= x <= 18 and 16 <= y <= 21
        p.shape(0, 0, 32, 32, hook, WHITE)
        p.shape(0, 0, 32, 32, lambda x, y: (x - 16) ** 2 + (y - 25) ** 2 <= 2.3 ** 2, WHITE)
    return p


def choice_bullets():
    # Four 17 x 16 cells: 0 no row chosen, 1 another row is chosen, 2 the chosen
    # row, 3 the question is over.
    p = Picture(68, 16)
    looks = ((grey(200), WHITE), (grey(220), WHITE), (rgb(0xff0000), rgb(0xff0000)), (grey(220), grey(235)))
    for i, (edge, fill) in enumerate(looks):
        x0 = i * 17
        disc = lambda x, y, x0=x0, r=5.5: (x - x0 - 8.5) ** 2 + (y - 8) ** 2 <= r ** 2
        p.shape(x0, 0, 17, 16, disc, edge)
        p.shape(x0, 0, 17, 16, lambda x, y, x0=x0: (x - x0 - 8.5) ** 2 + (y - 8) ** 2 <= 4.2 ** 2, WHITE)
        if i >= 2:
            p.shape(x0, 0, 17, 16, lambda x, y, x0=x0: (x - x0 - 8.5) ** 2 + (y - 8) ** 2 <= 2.6 ** 2, fill)
    return p


def choice_more_marker():
    # Four 9 x 8 cells; the rows use 2 (idle) and 3 (pressed): a small right-pointing arrow.
    p = Picture(36, 8)
    inks = (grey(192), grey(160), rgb(0xc00000), rgb(0xff0000))
    for i, ink in enumerate(inks):
        x0 = i * 9
        if i == 3:
            p.rect(x0, 0, 9, 8, (230, 236, 250))
        p.shape(x0, 0, 9, 8, lambda x, y, x0=x0: 1.5 <= x - x0 <= 7.5 and abs(y - 4) <= (7.5 - (x - x0)) * 0.55, ink)
    return p


def key_function_map():
    # The review's keys: a direction pad, each arrow with a symbol of what it does
    # (left: the card before, right: the next card, up: the sound again, down: the next part).
    p = Picture(193, 154)
    cx, cy = 96.5, 77
    pad = in_round_rect(cx - 50, cy - 50, cx + 50, cy + 50, 16)
    p.shape(0, 0, 193, 154, pad, (236, 240, 250))
    p.shape(0, 0, 193, 154, ring(pad, in_round_rect(cx - 49, cy - 49, cx + 49, cy + 49, 15)), grey(160))
    ink = rgb(0x800000)
    arrows = (
        lambda x, y: cx - 44 <= x <= cx - 24 and abs(y - cy) <= (x - (cx - 44)) * 0.6,
        lambda x, y: cx + 24 <= x <= cx + 44 and abs(y - cy) <= ((cx + 44) - x) * 0.6,
        lambda x, y: cy - 44 <= y <= cy - 24 and abs(x - cx) <= (y - (cy - 44)) * 0.6,
        lambda x, y: cy + 24 <= y <= cy + 44 and abs(x - cx) <= ((cy + 44) - y) * 0.6,
    )
    for a in arrows:
        p.shape(0, 0, 193, 154, a, ink)
    p.shape(0, 0, 193, 154, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= 9 ** 2, grey(200))
    blue = rgb(0xc00000)
    # Left and right: cards.
    for x0 in (8, 163):
        p.rect(x0, 62, 22, 30, blue)
        p.rect(x0 + 2, 64, 18, 26, WHITE)
    # Up: a speaker.
    p.rect(86, 6, 6, 10, blue)
    p.shape(0, 0, 193, 154, lambda x, y: 92 <= x <= 102 and abs(y - 11) <= (x - 92) * 0.9 + 3, blue)
    # Down: stacked lines of a card coming into view.
    for i in range(3):
        p.rect(80, 132 + i * 6, 34 - i * 8, 3, blue)
    return p


PICTURES = {
    "button_face": lambda: button_strip("plain"),
    "button_face_alt": lambda: button_strip("alt"),
    "desktop_button_face": lambda: desktop_button_strip("plain"),
    "desktop_button_face_alt": lambda: desktop_button_strip("alt"),
    "checkbox_tick": checkbox_tick,
    "speaker_0": lambda: speaker(0),
    "speaker_1": lambda: speaker(1),
    "speaker_2": lambda: speaker(2),
    "speaker_3": lambda: speaker(3),
    "bevel_corners_a": lambda: bevel_corners(3),
    "bevel_corners_b": lambda: bevel_corners(4.5),
    "caption_bar": caption_bar,
    "caption_close": caption_close,
    "caption_icon": caption_icon,
    "caption_icon_desktop": caption_icon,
    "bfc_frame": bfc_frame,
    "dropdown_arrow": dropdown_arrow,
    "msgbox_icon_question": lambda: msgbox_icon("question"),
    "msgbox_icon_info": lambda: msgbox_icon("info"),
    "choice_bullets": choice_bullets,
    "choice_more_marker": choice_more_marker,
    "key_function_map": key_function_map,
}

# ---------------------------------------------------------------- files


def bmp_bytes(p):
    stride = (p.w * 3 + 3) & ~3
    rows = []
    for y in range(p.h - 1, -1, -1):
        row = bytearray()
        for (r, g, b) in p.px[y]:
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, p.w, p.h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def module_bytes(resources):
    """resources: list of (type, id, bytes)."""
    out = bytearray(struct.pack("<4sHH", b"SVRM", 1, len(resources)))
    offset = 8 + 12 * len(resources)
    for (kind, ident, data) in resources:
        out += struct.pack("<HHII", kind, ident, offset, len(data))
        offset += len(data)
    for (_, _, data) in resources:
        out += data
    return bytes(out)


def read_manifest(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            ident, name = line.split()
            if name not in PICTURES:
                raise SystemExit(f"{path}: unknown picture {name}")
            entries.append((int(ident), name))
    return entries


def png_bytes(p):
    raw = b"".join(b"\0" + b"".join(bytes(c) for c in row) for row in p.px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", p.w, p.h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def contact_sheet(pictures, scale=4):
    """Every picture at 4x on a grey sheet, one under the other, for review."""
    w = max(p.w for p in pictures) * scale + 8
    h = sum(p.h * scale + 8 for p in pictures) + 8
    sheet = Picture(w, h, grey(120))
    y = 8
    for p in pictures:
        for yy in range(p.h * scale):
            for xx in range(p.w * scale):
                sheet.set(4 + xx, y + yy, p.px[yy // scale][xx // scale])
        y += p.h * scale + 8
    return sheet


def main(argv):
    if len(argv) >= 3 and argv[0] == "--outputs":
        print(argv[2])
        return 0
    if len(argv) < 2:
        raise SystemExit(__doc__)
    manifest, out = argv[0], argv[1]
    entries = read_manifest(manifest)
    drawn = [(ident, PICTURES[name]()) for ident, name in entries]
    data = module_bytes([(RT_BITMAP, ident, bmp_bytes(p)) for ident, p in drawn])
    with open(out + ".tmp", "wb") as f:
        f.write(data)
    import os
    os.replace(out + ".tmp", out)
    if len(argv) >= 4 and argv[2] == "--sheet":
        with open(argv[3], "wb") as f:
            f.write(png_bytes(contact_sheet([p for _, p in drawn])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
