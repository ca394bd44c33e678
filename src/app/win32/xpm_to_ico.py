#!/usr/bin/env python3
"""Makes the program's .ico from the window icon's XPM images.

    xpm_to_ico.py OUT.ico IN.xpm[@FACTOR]...

Each image becomes one entry, in the order given, FACTOR times its drawn size
(each pixel a square of FACTOR x FACTOR pixels, as the desktop's PNG icons
are made), so that the sizes a DPI asks for (48 at 144 DPI, 64 at 192) come
from the pictures themselves. An image in colours becomes a 32-bit entry
(colours with alpha, plus the AND mask that older Windows versions draw
with). An image only in black and white becomes a 1-bit entry, so that
Windows takes it only for a display without colours, never in place of a
colour image of the same size. "None" is transparent.
"""
import re
import struct
import sys

BLACK, WHITE = (0, 0, 0), (255, 255, 255)


def read_xpm(path):
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
    width, height, ncolors, cpp = (int(v) for v in strings[0].split()[:4])
    colors = {}
    for line in strings[1 : 1 + ncolors]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        if value.lower() == "none":
            colors[key] = None
        elif value.startswith("#") and len(value) == 7:
            colors[key] = tuple(int(value[i : i + 2], 16) for i in (1, 3, 5))
        else:
            raise SystemExit(f"{path}: colour {value!r} is not #rrggbb or None")
    rows = strings[1 + ncolors : 1 + ncolors + height]
    if len(rows) != height:
        raise SystemExit(f"{path}: {len(rows)} rows, {height} expected")
    return [[colors[row[x * cpp : (x + 1) * cpp]] for x in range(width)] for row in rows]


def scaled(pixels, factor):
    return [[p for p in row for _ in range(factor)] for row in pixels for _ in range(factor)]


def mask_bits(pixels):
    """The AND mask, bottom-up: a set bit where the picture is transparent."""
    width = len(pixels[0])
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, rgb in enumerate(row):
            if rgb is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bits
    return bytes(out)


def header(width, height, bits, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, colours, 0)


def colour_entry(pixels):
    width, height = len(pixels[0]), len(pixels)
    colour = bytearray()
    for row in reversed(pixels):  # bottom-up
        for rgb in row:
            colour += b"\0\0\0\0" if rgb is None else bytes((rgb[2], rgb[1], rgb[0], 255))
    return header(width, height, 32, 0) + bytes(colour) + mask_bits(pixels), 32, 0


def monochrome_entry(pixels):
    """A 1-bit image: palette black then white; transparent pixels are black
    in the XOR bits and set in the AND mask."""
    width, height = len(pixels[0]), len(pixels)
    stride = ((width + 31) // 32) * 4
    xor = bytearray()
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, rgb in enumerate(row):
            if rgb == WHITE:
                bits[x // 8] |= 0x80 >> (x % 8)
        xor += bits
    palette = b"\0\0\0\0" + b"\xff\xff\xff\0"
    return header(width, height, 1, 2) + palette + bytes(xor) + mask_bits(pixels), 1, 2


def entry(pixels):
    used = {p for row in pixels for p in row if p is not None}
    if used <= {BLACK, WHITE}:
        return monochrome_entry(pixels)
    return colour_entry(pixels)


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    images = []
    for argument in argv[2:]:
        path, _, factor = argument.partition("@")
        images.append(scaled(read_xpm(path), int(factor or 1)))
    entries = [entry(image) for image in images]
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for image, (data, bits, colours) in zip(images, entries):
        width, height = len(image[0]), len(image)
        out += struct.pack("<BBBBHHII", width % 256, height % 256, colours, 0, 1, bits,
                           len(data), offset)
        offset += len(data)
    with open(argv[1], "wb") as f:
        f.write(out + b"".join(data for data, _, _ in entries))


if __name__ == "__main__":
    main(sys.argv)
