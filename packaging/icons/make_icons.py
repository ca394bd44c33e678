#!/usr/bin/env python3
"""Makes the hicolor theme's icons from the window icon's pixel pictures.

    make_icons.py OUTPUT_DIR ICON_16_XPM ICON_32_XPM

Writes OUTPUT_DIR/<size>x<size>/morvane.png for 16, 32, 48, 64, 128 and 256
pixels and OUTPUT_DIR/scalable/morvane.svg. Every size is the picture itself,
each of its pixels a square of whole pixels: 16 and 32 are the two pictures
as drawn, 48 is the 16-pixel picture three times over, 64, 128 and 256 the
32-pixel one two, four and eight times over. The SVG draws the 32-pixel
picture's pixels as squares, so that it stays sharp at any size.
"""
import os
import struct
import sys
import zlib


def read_xpm(path):
    """The picture of an XPM file as rows of (r, g, b, a) tuples."""
    with open(path, encoding="ascii") as f:
        strings = [line.split('"')[1] for line in f if line.strip().startswith('"')]
    width, height, ncolors, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for entry in strings[1 : 1 + ncolors]:
        key, rest = entry[:cpp], entry[cpp:].split()
        value = rest[rest.index("c") + 1]
        if value.lower() == "none":
            colours[key] = (0, 0, 0, 0)
        else:
            colours[key] = tuple(int(value[i : i + 2], 16) for i in (1, 3, 5)) + (255,)
    rows = strings[1 + ncolors : 1 + ncolors + height]
    return [[colours[row[x * cpp : (x + 1) * cpp]] for x in range(width)] for row in rows]


def scaled(picture, factor):
    return [[p for p in row for _ in range(factor)] for row in picture for _ in range(factor)]


def png(picture):
    """An RGBA PNG file of the picture, the same bytes for the same picture."""
    height, width = len(picture), len(picture[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in picture)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg(picture):
    """The picture as an SVG of squares, runs of one colour on a row joined."""
    height, width = len(picture), len(picture[0])
    rects = []
    for y, row in enumerate(picture):
        x = 0
        while x < width:
            colour = row[x]
            run = 1
            while x + run < width and row[x + run] == colour:
                run += 1
            if colour[3]:
                fill = "#%02x%02x%02x" % colour[:3]
                rects.append(f'  <rect x="{x}" y="{y}" width="{run}" height="1" fill="{fill}"/>')
            x += run
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{width * 8}" height="{height * 8}"'
            f' viewBox="0 0 {width} {height}" shape-rendering="crispEdges">\n'
            "  <title>Morvane</title>\n" + "\n".join(rects) + "\n</svg>\n")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out, small, large = sys.argv[1], read_xpm(sys.argv[2]), read_xpm(sys.argv[3])
    if len(small) != 16 or len(large) != 32:
        sys.exit("make_icons.py: the pictures must be 16 and 32 pixels high")
    sizes = {16: (small, 1), 32: (large, 1), 48: (small, 3), 64: (large, 2),
             128: (large, 4), 256: (large, 8)}
    for size, (picture, factor) in sizes.items():
        write(os.path.join(out, f"{size}x{size}", "morvane.png"), png(scaled(picture, factor)))
    write(os.path.join(out, "scalable", "morvane.svg"), svg(large).encode("ascii"))


if __name__ == "__main__":
    main()
