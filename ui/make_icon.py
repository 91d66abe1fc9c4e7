#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the application icon: a driven element and a shorter parasitic element on a mast, with
an arrow marking the spacing between them. Writes ui/avstand.png, 48 x 48 pixels with an
8-bit palette (at most 256 colours, index 0 transparent), the window's icon, and ui/avstand.svg,
the same shapes as a scalable icon for launchers and software centres. Standard library only, so
the icon can be redrawn anywhere; both files are committed and this script is not part of the
build."""

import math
import os
import struct
import zlib

SIZE = 48
SS = 4  # supersampling per axis, for smooth edges before the palette is chosen


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def in_rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


NAVY_TOP = (24, 44, 96)
NAVY_BOTTOM = (56, 112, 184)
COPPER = (236, 140, 48)
GREEN = (120, 220, 110)
STEEL = (200, 206, 214)
YELLOW = (255, 232, 64)
WHITE = (250, 250, 250)

# Shapes in icon pixels, drawn in order: (kind, colour, geometry...)
SHAPES = [
    ("line", STEEL, 24, 44, 24, 14, 1.6),  # mast
    ("line", STEEL, 17, 44, 31, 44, 1.4),  # foot
    ("line", COPPER, 5, 14, 43, 14, 1.5),  # driven element
    ("line", GREEN, 9, 30, 39, 30, 1.5),  # parasitic element, shorter
    ("disc", WHITE, 24, 14, 2.6),  # feed point insulator
    ("disc", WHITE, 5, 14, 1.8),  # end insulators
    ("disc", WHITE, 43, 14, 1.8),
    ("line", YELLOW, 37.5, 19, 37.5, 25, 1.0),  # spacing arrow shaft
    ("tri", YELLOW, (37.5, 16.4), (34.2, 20.6), (40.8, 20.6)),
    ("tri", YELLOW, (37.5, 27.6), (34.2, 23.4), (40.8, 23.4)),
    ("arc", WHITE, 24, 14, 6.5, -150, -30, 0.8),  # waves above the feed point
    ("arc", WHITE, 24, 14, 10.0, -145, -35, 0.8),
]


def inside_tri(x, y, a, b, c):
    def s(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])

    d1, d2, d3 = s((x, y), a, b), s((x, y), b, c), s((x, y), c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def sample(x, y):
    """Colour and coverage (0 or 1) at one sub-pixel point, in icon pixel coordinates."""
    if not in_rounded_rect(x, y, 0.5, 0.5, 47.5, 47.5, 7):
        return None
    colour = lerp(NAVY_TOP, NAVY_BOTTOM, y / SIZE)
    for shape in SHAPES:
        kind, col = shape[0], shape[1]
        if kind == "line":
            ax, ay, bx, by, w = shape[2:]
            if seg_dist(x, y, ax, ay, bx, by) <= w:
                colour = col
        elif kind == "disc":
            cx, cy, r = shape[2:]
            if math.hypot(x - cx, y - cy) <= r:
                colour = col
        elif kind == "tri":
            if inside_tri(x, y, *shape[2:]):
                colour = col
        elif kind == "arc":
            cx, cy, r, a0, a1, w = shape[2:]
            ang = math.degrees(math.atan2(y - cy, x - cx))
            if a0 <= ang <= a1 and abs(math.hypot(x - cx, y - cy) - r) <= w:
                colour = lerp(colour, col, 0.85)
    return colour


def render(size=SIZE):
    """The icon at size x size pixels: rows of colours, None where transparent."""
    k = SIZE / size
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc, hits = [0.0, 0.0, 0.0], 0
            for sy in range(SS):
                for sx in range(SS):
                    c = sample((px + (sx + 0.5) / SS) * k, (py + (sy + 0.5) / SS) * k)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits * 2 < SS * SS:
                row.append(None)  # transparent: a 256-colour icon has a 1-bit mask
            else:
                row.append(tuple(int(round(a / hits)) for a in acc))
        pixels.append(row)
    return pixels


def median_cut(colours, count):
    """Up to count representative colours of the given list (with repeats) by median cut."""
    boxes = [colours]
    while len(boxes) < count:
        boxes.sort(key=lambda b: max(max(c[i] for c in b) - min(c[i] for c in b) for i in range(3)))
        box = boxes.pop()
        spans = [max(c[i] for c in box) - min(c[i] for c in box) for i in range(3)]
        if max(spans) == 0:
            boxes.append(box)
            break
        ch = spans.index(max(spans))
        box.sort(key=lambda c: c[ch])
        mid = len(box) // 2
        boxes += [box[:mid], box[mid:]]
    return [tuple(sum(c[i] for c in b) // len(b) for i in range(3)) for b in boxes]


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def rgba_png(pixels):
    """A 32-bit RGBA PNG of rendered pixels."""
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for c in row:
            raw += bytes((0, 0, 0, 0)) if c is None else bytes(c) + b"\xff"
    png = b"\x89PNG\r\n\x1a\n"
    png += png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += png_chunk(b"IEND", b"")
    return png


def dib_8bit(indices, palette):
    """A 256-colour icon image: BITMAPINFOHEADER (height doubled for the mask), palette, pixels
    bottom-up, then the 1-bit transparency mask (set where index 0)."""
    size = len(indices)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 8, 0, 0, 0, 0, 256, 0)
    pal = b"".join(bytes((c[2], c[1], c[0], 0)) for c in palette)
    pal += b"\0" * (4 * (256 - len(palette)))
    xor = b"".join(bytes(row) for row in reversed(indices))  # 48 bytes a row: already 4-aligned
    mask_row = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(indices):
        bits = bytearray(mask_row)
        for x, i in enumerate(row):
            if i == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pal + xor + bytes(mask)


def ico(entries):
    """An .ico file of (size, bits per pixel, colour count, image data) entries."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, bpp, colours, data in entries:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colours % 256, 0, 1, bpp,
                           len(data), offset)
        offset += len(data)
    return out + b"".join(e[3] for e in entries)


def svg_colour(c):
    return "#%02x%02x%02x" % tuple(int(round(v)) for v in c)


def svg():
    """The icon as SVG, from the same SHAPES and in the same icon pixels as render()."""
    n = lambda v: ("%.3f" % v).rstrip("0").rstrip(".")
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}">',
        "  <title>Avstand</title>",
        "  <defs>",
        f'    <linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" '
        f'y2="{SIZE}">',
        f'      <stop offset="0" stop-color="{svg_colour(NAVY_TOP)}"/>',
        f'      <stop offset="1" stop-color="{svg_colour(NAVY_BOTTOM)}"/>',
        "    </linearGradient>",
        "  </defs>",
        '  <rect x="0.5" y="0.5" width="47" height="47" rx="7" fill="url(#sky)"/>',
    ]
    for shape in SHAPES:
        kind, col = shape[0], svg_colour(shape[1])
        if kind == "line":
            ax, ay, bx, by, w = shape[2:]
            out.append(f'  <line x1="{n(ax)}" y1="{n(ay)}" x2="{n(bx)}" y2="{n(by)}" '
                       f'stroke="{col}" stroke-width="{n(2 * w)}" stroke-linecap="round"/>')
        elif kind == "disc":
            cx, cy, r = shape[2:]
            out.append(f'  <circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}" fill="{col}"/>')
        elif kind == "tri":
            points = " ".join(f"{n(x)},{n(y)}" for x, y in shape[2:])
            out.append(f'  <polygon points="{points}" fill="{col}"/>')
        elif kind == "arc":
            cx, cy, r, a0, a1, w = shape[2:]
            x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
            x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
            # Angles grow clockwise on screen (y points down): sweep flag 1.
            out.append(f'  <path d="M {n(x0)} {n(y0)} A {n(r)} {n(r)} 0 0 1 {n(x1)} {n(y1)}" '
                       f'fill="none" stroke="{col}" stroke-opacity="0.85" '
                       f'stroke-width="{n(2 * w)}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "avstand.svg"), "w") as f:
        f.write(svg())

    pixels = render()
    used = [c for row in pixels for c in row if c is not None]
    palette = sorted(set(used))
    if len(palette) > 255:
        palette = median_cut(used, 255)
    palette = [(0, 0, 0)] + palette  # index 0: transparent

    def nearest(c):
        return min(range(1, len(palette)),
                   key=lambda i: sum((palette[i][k] - c[k]) ** 2 for k in range(3)))

    cache = {}
    indices = []
    for row in pixels:
        irow = []
        for c in row:
            if c is None:
                irow.append(0)
            else:
                if c not in cache:
                    cache[c] = nearest(c)
                irow.append(cache[c])
        indices.append(irow)
    raw = b"".join(b"\0" + bytes(row) for row in indices)  # filter byte 0: none

    png = b"\x89PNG\r\n\x1a\n"
    png += png_chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 3, 0, 0, 0))
    png += png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    png += png_chunk(b"tRNS", b"\x00")
    png += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += png_chunk(b"IEND", b"")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "avstand.png")
    with open(out, "wb") as f:
        f.write(png)
    print(f"{out}: {SIZE}x{SIZE}, {len(palette)} palette entries")

    # Windows' MAINICON: the same 256-colour 48 x 48 image, and the same drawing in full colour
    # at the sizes the title bar, Explorer and the taskbar ask for.
    entries = [(16, 32, 0, rgba_png(render(16))), (32, 32, 0, rgba_png(render(32))),
               (SIZE, 8, 0, dib_8bit(indices, palette)), (256, 32, 0, rgba_png(render(256)))]
    out = os.path.join(here, "avstand.ico")
    with open(out, "wb") as f:
        f.write(ico(entries))
    print(f"{out}: {', '.join(str(e[0]) for e in entries)} px")


if __name__ == "__main__":
    main()
