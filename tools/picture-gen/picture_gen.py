#!/usr/bin/env python3
"""Draws the pictures of the program skins.

    picture_gen.py [--format png|bmp] [--theme light|dark] [--sheet FILE] OUT_DIR
    picture_gen.py --outputs [--format png|bmp] OUT_DIR   # the files it would write
    picture_gen.py --list                                 # names, sizes and nine-slice borders

Every theme draws the same pictures under the same names in its own palette,
so skins of another look list the same pictures and take another folder.

Every picture is drawn from shapes (rounded boxes, circles, strokes,
polygons) given in units of the 1x picture, so the 2x picture N_x2 is the
same drawing at twice the resolution, not a stretched copy. The skin engine
takes transparency only from a separate grey alpha picture N_8 (white is
opaque, black is transparent and also misses the pointer), so each picture
with soft edges is written as a colour picture with straight (not
premultiplied) colours and its alpha picture beside it.

The output is a function of this file alone: no clock, no randomness, fixed
compression settings.
"""
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- palette

# Each theme gives every colour name; the drawings read them at drawing time.
THEMES = {
    # White cards on a pale grey-blue background, one accent blue.
    "light": {
        "ACCENT": (33, 118, 235),          # the one accent colour
        "ACCENT_DARK": (22, 88, 186),      # pressed
        "ACCENT_LIGHT": (219, 233, 253),   # selection tint
        "ACCENT_RING": (120, 172, 246),    # focus ring
        "INK": (33, 37, 43),               # dark glyphs
        "SURFACE": (255, 255, 255),
        "SURFACE_SUNK": (236, 239, 243),   # grooves, pressed secondary buttons
        "LINE": (206, 212, 220),           # hairlines
        "GREY": (170, 176, 186),           # disabled fills, thumbs
        "GREY_DARK": (120, 127, 138),
        "DISABLED_FILL": (226, 229, 234),
        "BG_TOP": (250, 251, 253),
        "BG_BOTTOM": (231, 236, 243),
        "AMBER": (245, 176, 55),           # folders
        "AMBER_DARK": (222, 148, 30),
        "WHITE": (255, 255, 255),
    },
    # Slate cards on a near-black background, one warm orange accent.
    "dark": {
        "ACCENT": (255, 138, 61),
        "ACCENT_DARK": (208, 100, 28),
        "ACCENT_LIGHT": (84, 58, 44),
        "ACCENT_RING": (255, 186, 130),
        "INK": (236, 239, 244),
        "SURFACE": (42, 47, 58),
        "SURFACE_SUNK": (30, 34, 42),
        "LINE": (68, 75, 90),
        "GREY": (98, 106, 120),
        "GREY_DARK": (156, 164, 178),
        "DISABLED_FILL": (54, 59, 70),
        "BG_TOP": (32, 36, 45),
        "BG_BOTTOM": (18, 20, 26),
        "AMBER": (242, 186, 76),
        "AMBER_DARK": (214, 150, 44),
        "WHITE": (255, 255, 255),
    },
}


def use_theme(name):
    globals().update(THEMES[name])


use_theme("light")


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# ---------------------------------------------------------------- signed distances (1x units)

def sd_round_box(px, py, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def sd_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def sd_segment(px, py, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - half_width


def sd_polygon(px, py, points):
    d = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        d = min(d, sd_segment(px, py, ax, ay, bx, by, 0.0))
        if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
            inside = not inside
    return -d if inside else d


# ---------------------------------------------------------------- canvas

class Canvas:
    """Premultiplied RGBA in floats; shapes are given in 1x units and drawn at `scale`."""

    def __init__(self, width, height, scale):
        self.scale = scale
        self.w, self.h = width * scale, height * scale
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.w * self.h)]

    def shape(self, sdf, colour, opacity=1.0, box=None):
        """Paints colour where sdf(x, y) < 0, with a one-pixel anti-aliased edge."""
        s = self.scale
        x_from, y_from, x_to, y_to = 0, 0, self.w, self.h
        if box:
            x_from = max(0, int(math.floor(box[0] * s)) - 1)
            y_from = max(0, int(math.floor(box[1] * s)) - 1)
            x_to = min(self.w, int(math.ceil(box[2] * s)) + 1)
            y_to = min(self.h, int(math.ceil(box[3] * s)) + 1)
        r, g, b = (c / 255.0 for c in colour)
        for y in range(y_from, y_to):
            uy = (y + 0.5) / s
            row = y * self.w
            for x in range(x_from, x_to):
                d = sdf((x + 0.5) / s, uy) * s
                cover = 0.5 - d
                if cover <= 0.0:
                    continue
                a = min(cover, 1.0) * opacity
                p = self.px[row + x]
                k = 1.0 - a
                p[0] = r * a + p[0] * k
                p[1] = g * a + p[1] * k
                p[2] = b * a + p[2] * k
                p[3] = a + p[3] * k

    # Convenience shapes.
    def round_box(self, x0, y0, x1, y1, r, colour, opacity=1.0):
        self.shape(lambda x, y: sd_round_box(x, y, x0, y0, x1, y1, r), colour, opacity, (x0, y0, x1, y1))

    def round_ring(self, x0, y0, x1, y1, r, width, colour, opacity=1.0):
        """A line of the given width just inside the rounded box."""
        def sdf(x, y):
            d = sd_round_box(x, y, x0, y0, x1, y1, r)
            return max(d, -d - width)
        self.shape(sdf, colour, opacity, (x0, y0, x1, y1))

    def circle(self, cx, cy, r, colour, opacity=1.0):
        self.shape(lambda x, y: sd_circle(x, y, cx, cy, r), colour, opacity, (cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, r, width, colour, opacity=1.0):
        self.shape(lambda x, y: abs(sd_circle(x, y, cx, cy, r - width / 2)) - width / 2, colour, opacity,
                   (cx - r, cy - r, cx + r, cy + r))

    def stroke(self, points, width, colour, opacity=1.0):
        """A polyline with round caps and joins."""
        segments = list(zip(points, points[1:]))
        def sdf(x, y):
            return min(sd_segment(x, y, a[0], a[1], b[0], b[1], width / 2) for a, b in segments)
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.shape(sdf, colour, opacity, (min(xs) - width, min(ys) - width, max(xs) + width, max(ys) + width))

    def polygon(self, points, colour, opacity=1.0):
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.shape(lambda x, y: sd_polygon(x, y, points), colour, opacity, (min(xs), min(ys), max(xs), max(ys)))

    def vertical_gradient(self, top, bottom):
        for y in range(self.h):
            c = mix(top, bottom, y / max(1, self.h - 1))
            for x in range(self.w):
                self.px[y * self.w + x] = [c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, 1.0]

    def soft_shadow(self, x0, y0, x1, y1, r, spread, opacity):
        """A blurred dark copy of a rounded box, for cards lifted off the background."""
        def sdf(x, y):
            return sd_round_box(x, y, x0, y0, x1, y1, r)
        s = self.scale
        for y in range(self.h):
            for x in range(self.w):
                d = sdf((x + 0.5) / s, (y + 0.5) / s)
                if d >= spread:
                    continue
                t = 1.0 if d <= 0 else (1.0 - d / spread) ** 2
                a = t * opacity
                p = self.px[y * self.w + x]
                k = 1.0 - a
                p[0] *= k
                p[1] *= k
                p[2] *= k
                p[3] = a + p[3] * k

    def colour_and_alpha(self):
        """Straight colour rows and alpha rows, as bytes 0..255."""
        colour, alpha = [], []
        for y in range(self.h):
            crow, arow = [], []
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a > 0.0:
                    crow.append(tuple(min(255, round(c / a * 255.0)) for c in (r, g, b)))
                else:
                    crow.append((0, 0, 0))
                arow.append(min(255, round(a * 255.0)))
            colour.append(crow)
            alpha.append(arow)
        return colour, alpha


# ---------------------------------------------------------------- file writers

def png_bytes(rows, grey=False):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        if grey:
            raw += bytes(row)
        else:
            for r, g, b in row:
                raw += bytes((r, g, b))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 0 if grey else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def bmp_bytes(rows, grey=False):
    """24-bit, uncompressed, bottom-up: what the skin engine's own reader takes."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for p in row:
            r, g, b = (p, p, p) if grey else p
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def write_file(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


# ---------------------------------------------------------------- the pictures

PICTURES = []


def picture(name, size, borders=(0, 0, 0, 0), alpha=True, note=""):
    """Registers a drawing: size (w, h) and nine-slice borders (left, top, right, bottom) at 1x."""
    def register(draw):
        PICTURES.append({"name": name, "size": size, "borders": borders, "alpha": alpha, "draw": draw,
                         "note": note})
        return draw
    return register


def outlined(c, x0, y0, x1, y1, r, width, edge, fill):
    """A rounded box of `fill` inside an edge of `width` in `edge`."""
    c.round_box(x0, y0, x1, y1, r, edge)
    c.round_box(x0 + width, y0 + width, x1 - width, y1 - width, r - width, fill)


@picture("background", (8, 64), (0, 0, 0, 0), alpha=False, note="form background, a soft vertical gradient (stretch)")
def _background(c):
    c.vertical_gradient(BG_TOP, BG_BOTTOM)


@picture("frame", (24, 24), (8, 8, 8, 8), note="white card with a hairline edge: panels, frames")
def _frame(c):
    outlined(c, 0, 0, 24, 24, 6, 1, LINE, SURFACE)


@picture("frame_accent", (24, 24), (8, 8, 8, 8), note="accent card: the folder title, headers")
def _frame_accent(c):
    c.round_box(0, 0, 24, 24, 6, ACCENT)


@picture("dialog", (40, 40), (14, 14, 14, 14), note="card with a soft shadow: message and name forms")
def _dialog(c):
    c.soft_shadow(4, 5, 36, 38, 7, 4, 0.22)
    outlined(c, 4, 3, 36, 36, 7, 1, LINE, SURFACE)


@picture("sheet", (24, 24), (8, 8, 8, 8), alpha=False,
         note="opaque dialog card: square corners (a form window is square), hairline edge, accent top")
def _sheet(c):
    c.round_box(-1, -1, 25, 25, 0, LINE)
    c.round_box(1, 1, 23, 23, 0, SURFACE)
    c.round_box(-1, -1, 25, 3, 0, ACCENT)


@picture("caption", (8, 24), (0, 0, 0, 0), alpha=False, note="form caption bar (stretch)")
def _caption(c):
    c.round_box(-1, -1, 9, 25, 0, ACCENT)
    c.round_box(-1, 23, 9, 25, 0, ACCENT_DARK)


def button(c, fill, edge=None, ring=None, w=32, h=32):
    """A rounded card 2 units inside the picture; the focus ring reaches its edge."""
    if ring:
        outlined(c, 0, 0, w, h, 9, 2, ring, fill)
    elif edge:
        outlined(c, 2, 2, w - 2, h - 2, 7, 1, edge, fill)
    else:
        c.round_box(2, 2, w - 2, h - 2, 7, fill)


@picture("button_normal", (32, 32), (10, 10, 10, 10), note="primary button")
def _button_normal(c):
    button(c, ACCENT)


@picture("button_pressed", (32, 32), (10, 10, 10, 10), note="primary button pressed or selected")
def _button_pressed(c):
    button(c, ACCENT_DARK)


@picture("button_focused", (32, 32), (10, 10, 10, 10), note="primary button with the focus ring")
def _button_focused(c):
    button(c, ACCENT, ring=ACCENT_RING)


@picture("button_disabled", (32, 32), (10, 10, 10, 10), note="primary button disabled")
def _button_disabled(c):
    button(c, DISABLED_FILL)


@picture("button2_normal", (32, 32), (10, 10, 10, 10), note="secondary button (Cancel, Exit): white, hairline")
def _button2_normal(c):
    button(c, SURFACE, edge=LINE)


@picture("button2_pressed", (32, 32), (10, 10, 10, 10), note="secondary button pressed or selected")
def _button2_pressed(c):
    button(c, ACCENT_LIGHT, edge=ACCENT)


@picture("button2_focused", (32, 32), (10, 10, 10, 10), note="secondary button with the focus ring")
def _button2_focused(c):
    button(c, SURFACE, ring=ACCENT_RING)


@picture("button2_disabled", (32, 32), (10, 10, 10, 10), note="secondary button disabled")
def _button2_disabled(c):
    button(c, SURFACE_SUNK, edge=DISABLED_FILL)


@picture("focus", (32, 32), (10, 10, 10, 10), note="focus ring alone, painted over any focused control")
def _focus(c):
    c.round_ring(0, 0, 32, 32, 9, 2, ACCENT_RING)


@picture("edit_normal", (24, 24), (8, 8, 8, 8), note="text box")
def _edit_normal(c):
    outlined(c, 0, 0, 24, 24, 5, 1, LINE, SURFACE)


@picture("edit_focused", (24, 24), (8, 8, 8, 8), note="text box with the focus")
def _edit_focused(c):
    outlined(c, 0, 0, 24, 24, 5, 2, ACCENT, SURFACE)


@picture("edit_disabled", (24, 24), (8, 8, 8, 8), note="text box disabled")
def _edit_disabled(c):
    outlined(c, 0, 0, 24, 24, 5, 1, DISABLED_FILL, SURFACE_SUNK)


@picture("list_normal", (24, 24), (8, 8, 8, 8), note="list frame")
def _list_normal(c):
    _frame(c)


@picture("list_focused", (24, 24), (8, 8, 8, 8), note="list frame with the focus")
def _list_focused(c):
    outlined(c, 0, 0, 24, 24, 6, 2, ACCENT_RING, SURFACE)


@picture("item_selection", (16, 16), (5, 5, 5, 5), note="list row selected (list without focus)")
def _item_selection(c):
    c.round_box(1, 1, 15, 15, 4, SURFACE_SUNK)


@picture("item_selection_focused", (16, 16), (5, 5, 5, 5), note="list row selected in the focused list")
def _item_selection_focused(c):
    c.round_box(1, 1, 15, 15, 4, ACCENT_LIGHT)
    c.round_ring(1, 1, 15, 15, 4, 1, ACCENT_RING)


@picture("item_highlight", (16, 16), (5, 5, 5, 5), note="list row under the pointer")
def _item_highlight(c):
    c.round_box(1, 1, 15, 15, 4, mix(SURFACE, SURFACE_SUNK, 0.5))


@picture("row_selection", (8, 8), alpha=False,
         note="list row selected: a flat tint, so that the cells of one row join (each cell paints the look)")
def _row_selection(c):
    c.round_box(-1, -1, 9, 9, 0, ACCENT_LIGHT)
    c.round_box(-1, 7, 9, 9, 0, mix(ACCENT_LIGHT, ACCENT, 0.35))


@picture("row_highlight", (8, 8), alpha=False, note="list row under the pointer, flat like the selection")
def _row_highlight(c):
    c.round_box(-1, -1, 9, 9, 0, mix(SURFACE, SURFACE_SUNK, 0.5))


def icon_plate(c, colour):
    c.round_box(0, 0, 24, 24, 6, colour)


@picture("icon_up", (24, 24), note="parent folder entry: an arrow bending up")
def _icon_up(c):
    icon_plate(c, SURFACE_SUNK)
    c.stroke([(16.5, 17), (16.5, 11), (8, 11)], 2.2, GREY_DARK)
    c.polygon([(4.5, 11), (9.5, 6.5), (9.5, 15.5)], GREY_DARK)


@picture("icon_folder", (24, 24), note="folder")
def _icon_folder(c):
    c.round_box(2, 4, 11, 10, 1.5, AMBER_DARK)
    c.round_box(2, 6, 22, 20, 2, AMBER_DARK)
    c.round_box(2, 8, 22, 20, 2, AMBER)


@picture("icon_audio", (24, 24), note="audio file: a note on an accent plate")
def _icon_audio(c):
    icon_plate(c, ACCENT)
    c.shape(lambda x, y: sd_round_box(x, y, 14.2, 5, 16, 15.5, 0.4), WHITE)
    c.polygon([(14.6, 4.5), (19, 6.8), (19, 9.6), (14.6, 7.6)], WHITE)
    c.shape(lambda x, y: math.hypot((x - 12.3) / 1.25, (y - 16.2) / 0.95) - 2.75, WHITE, box=(7, 12, 17, 20))


@picture("icon_play", (16, 16), note="play glyph for the preview toggle")
def _icon_play(c):
    c.polygon([(4.5, 3), (13, 8), (4.5, 13)], WHITE)


@picture("icon_stop", (16, 16), note="stop glyph for the preview toggle")
def _icon_stop(c):
    c.round_box(4, 4, 12, 12, 1.5, WHITE)


@picture("logo", (48, 48), note="program logo: a note with sound waves")
def _logo(c):
    c.round_box(0, 0, 48, 48, 12, ACCENT)
    c.shape(lambda x, y: sd_round_box(x, y, 20.5, 11, 23.5, 31, 0.6), WHITE)
    c.polygon([(21.5, 10.2), (30, 14.5), (30, 19.5), (21.5, 16)], WHITE)
    c.shape(lambda x, y: math.hypot((x - 17.8) / 1.25, (y - 32) / 0.95) - 4.6, WHITE, box=(10, 26, 26, 38))

    def arc(r):
        def sdf(x, y):
            d = abs(math.hypot(x - 24, y - 26) - r) - 1.1
            angle = math.atan2(y - 26, x - 24)
            return d if -0.75 < angle < 0.75 else max(d, 0.5 + 2.0 * min(abs(angle + 0.75), abs(angle - 0.75)))
        return sdf
    c.shape(arc(10.5), WHITE, 0.85)
    c.shape(arc(15.5), WHITE, 0.6)


@picture("progress_bg", (16, 12), (6, 5, 6, 5), note="progress bar groove")
def _progress_bg(c):
    c.round_box(0, 0, 16, 12, 6, SURFACE_SUNK)
    c.round_ring(0, 0, 16, 12, 6, 1, LINE)


@picture("progress_fill", (16, 12), (6, 5, 6, 5), note="progress bar fill")
def _progress_fill(c):
    c.round_box(0, 0, 16, 12, 6, ACCENT)


@picture("slider_bg", (24, 22), (8, 10, 8, 10), note="slider groove, 6 high, centred in a 22 high control")
def _slider_bg(c):
    c.round_box(2, 8, 22, 14, 3, SURFACE_SUNK)
    c.round_ring(2, 8, 22, 14, 3, 1, LINE)


@picture("slider_fill", (24, 22), (8, 10, 8, 10), note="slider groove, played part")
def _slider_fill(c):
    c.round_box(2, 8, 22, 14, 3, ACCENT)


def thumb(c, edge, fill):
    c.soft_shadow(3, 4, 19, 20, 8, 2, 0.18)
    c.circle(11, 11, 8, edge)
    c.circle(11, 11, 6, fill)


@picture("slider_thumb", (22, 22), note="slider thumb")
def _slider_thumb(c):
    thumb(c, ACCENT, SURFACE)


@picture("slider_thumb_pressed", (22, 22), note="slider thumb while dragged")
def _slider_thumb_pressed(c):
    thumb(c, ACCENT_DARK, ACCENT_LIGHT)


@picture("slider_thumb_disabled", (22, 22), note="slider thumb disabled")
def _slider_thumb_disabled(c):
    thumb(c, GREY, SURFACE_SUNK)


def toggle(c, fill, glyph, plate, edge=None, ring=None):
    """The preview check box: a card whose left part holds a round plate with
    the play or stop glyph; the text goes right of it. Drawn 40 high, its
    height in the portrait forms; lower boxes lose the middle rows."""
    button(c, fill, edge=edge, ring=ring, w=48, h=40)
    c.circle(16, 20, 9, plate)
    if glyph == "play":
        c.polygon([(13, 15), (21.5, 20), (13, 25)], WHITE)
    else:
        c.round_box(12, 16, 20, 24, 1.5, WHITE)


for _state, _fill, _plate, _edge, _ring in (
        ("normal", "SURFACE", "ACCENT", "LINE", None),
        ("pressed", "ACCENT_LIGHT", "ACCENT_DARK", "ACCENT", None),
        ("focused", "SURFACE", "ACCENT", None, "ACCENT_RING"),
        ("disabled", "SURFACE_SUNK", "GREY", "DISABLED_FILL", None)):
    for _glyph in ("play", "stop"):
        def _draw(c, fill=_fill, plate=_plate, edge=_edge, ring=_ring, glyph=_glyph):
            toggle(c, globals()[fill], glyph, globals()[plate], edge=edge and globals()[edge],
                   ring=ring and globals()[ring])
        picture("toggle_%s_%s" % (_glyph, _state), (48, 40), (30, 17, 10, 17),
                note="preview check box %s (%s glyph)" % (_state, _glyph))(_draw)


@picture("scroll_track", (12, 24), (4, 8, 4, 8), note="vertical scroll-bar page areas")
def _scroll_track(c):
    c.round_box(3, 1, 9, 23, 3, SURFACE_SUNK)


@picture("scroll_thumb", (12, 24), (4, 8, 4, 8), note="vertical scroll-bar thumb")
def _scroll_thumb(c):
    c.round_box(2, 1, 10, 23, 4, GREY)


@picture("scroll_thumb_pressed", (12, 24), (4, 8, 4, 8), note="vertical scroll-bar thumb dragged")
def _scroll_thumb_pressed(c):
    c.round_box(2, 1, 10, 23, 4, ACCENT)


def chevron(c, up, colour):
    if up:
        c.stroke([(3.5, 7.5), (6, 5), (8.5, 7.5)], 1.6, colour)
    else:
        c.stroke([(3.5, 4.5), (6, 7), (8.5, 4.5)], 1.6, colour)


@picture("scroll_up", (12, 12), note="scroll-bar arrow at the top")
def _scroll_up(c):
    chevron(c, True, GREY_DARK)


@picture("scroll_up_pressed", (12, 12), note="scroll-bar arrow at the top, pressed")
def _scroll_up_pressed(c):
    c.round_box(1, 1, 11, 11, 3, SURFACE_SUNK)
    chevron(c, True, ACCENT)


@picture("scroll_down", (12, 12), note="scroll-bar arrow at the bottom")
def _scroll_down(c):
    chevron(c, False, GREY_DARK)


@picture("scroll_down_pressed", (12, 12), note="scroll-bar arrow at the bottom, pressed")
def _scroll_down_pressed(c):
    c.round_box(1, 1, 11, 11, 3, SURFACE_SUNK)
    chevron(c, False, ACCENT)


SCALES = (1, 2)


def file_names(p, scale, ext):
    base = p["name"] if scale == 1 else "%s_x%d" % (p["name"], scale)
    names = [base + ext]
    if p["alpha"]:
        names.append(base + "_8" + ext)
    return names


def outputs(ext):
    return [n for p in PICTURES for s in SCALES for n in file_names(p, s, ext)]


# ---------------------------------------------------------------- contact sheet

def contact_sheet(drawn, path):
    """All pictures at 2x on a checkerboard (to show the alpha), each also nine-sliced wider."""
    pad, cell_h = 8, 0
    tiles = []
    for p, (colour, alpha) in drawn:
        w, h = len(colour[0]), len(colour)
        tiles.append((p, colour, alpha, w, h))
        cell_h = max(cell_h, h)
    width = 720
    rows, x, y, line_h = [], pad, pad, 0
    for t in tiles:
        w, h = t[3], t[4]
        vertical = t[0]["size"][1] > t[0]["size"][0]   # drawn for a vertical bar: show it stretched tall
        wide = w * 3 if any(t[0]["borders"]) and not vertical else 0
        tall = h * 3 if any(t[0]["borders"]) and vertical else 0
        need = w + (pad + wide if wide else 0) + (pad + w if tall else 0)
        if x + need + pad > width:
            x, y = pad, y + line_h + pad
            line_h = 0
        rows.append((t, x, y, wide, tall))
        x += need + pad * 2
        line_h = max(line_h, h, tall)
    height = y + line_h + pad
    sheet = [[((232, 232, 232) if ((i // 8 + j // 8) % 2) else (250, 250, 250)) for i in range(width)]
             for j in range(height)]

    def put(colour, alpha, ox, oy, w, h):
        for j in range(h):
            for i in range(w):
                a = alpha[j][i] / 255.0 if alpha else 1.0
                d = sheet[oy + j][ox + i]
                s = colour[j][i]
                sheet[oy + j][ox + i] = tuple(round(s[k] * a + d[k] * (1 - a)) for k in range(3))

    for (p, colour, alpha, w, h), ox, oy, wide, tall in rows:
        if p["name"].startswith("icon_play") or p["name"].startswith("icon_stop"):
            put([[ACCENT] * w for _ in range(h)], None, ox, oy, w, h)  # white glyphs need a plate
        put(colour, alpha if p["alpha"] else None, ox, oy, w, h)
        if wide:
            l, t, r, b = (v * 2 for v in p["borders"])
            cols = list(range(l)) + [l + (i % max(1, w - l - r)) for i in range(wide - l - r)] + \
                list(range(w - r, w))
            sc = [[row[i] for i in cols] for row in colour]
            sa = [[row[i] for i in cols] for row in alpha] if p["alpha"] else None
            put(sc, sa, ox + w + pad, oy, wide, h)
        if tall:
            t, b = (v * 2 for v in p["borders"][1::2])
            picks = list(range(t)) + [t + (j % max(1, h - t - b)) for j in range(tall - t - b)] + \
                list(range(h - b, h))
            sc = [colour[j] for j in picks]
            sa = [alpha[j] for j in picks] if p["alpha"] else None
            put(sc, sa, ox + w + pad, oy, w, tall)
    write_file(path, png_bytes(sheet))


# ---------------------------------------------------------------- main

def main(argv):
    fmt, sheet, out, mode, theme = "png", None, None, "draw", "light"
    i = 0
    while i < len(argv):
        a = argv[i]
        if a == "--format":
            fmt = argv[i + 1]
            i += 1
        elif a == "--theme":
            theme = argv[i + 1]
            i += 1
        elif a == "--sheet":
            sheet = argv[i + 1]
            i += 1
        elif a in ("--outputs", "--list"):
            mode = a[2:]
        else:
            out = a
        i += 1
    if fmt not in ("png", "bmp"):
        sys.exit("picture_gen: unknown format " + fmt)
    if theme not in THEMES:
        sys.exit("picture_gen: unknown theme " + theme)
    use_theme(theme)
    ext = "." + fmt
    if mode == "list":
        for p in PICTURES:
            print("%-24s %3dx%-3d borders %s%s  %s" % (p["name"], p["size"][0], p["size"][1],
                  " ".join(str(v) for v in p["borders"]), "" if p["alpha"] else "  (opaque)", p["note"]))
        return
    if out is None:
        sys.exit("usage: picture_gen.py [--format png|bmp] [--theme light|dark] [--sheet FILE] [--outputs] OUT_DIR")
    if mode == "outputs":
        print(";".join(os.path.join(out, n) for n in outputs(ext)))
        return
    os.makedirs(out, exist_ok=True)
    encode = png_bytes if fmt == "png" else bmp_bytes
    drawn = []
    for p in PICTURES:
        for s in SCALES:
            c = Canvas(p["size"][0], p["size"][1], s)
            p["draw"](c)
            colour, alpha = c.colour_and_alpha()
            names = file_names(p, s, ext)
            write_file(os.path.join(out, names[0]), encode(colour))
            if p["alpha"]:
                write_file(os.path.join(out, names[1]), encode(alpha, grey=True))
            if s == 2:
                drawn.append((p, (colour, alpha)))
    if sheet:
        contact_sheet(drawn, sheet)


if __name__ == "__main__":
    main(sys.argv[1:])
