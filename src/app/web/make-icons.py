#!/usr/bin/env python3
"""Draws the web app's icons: a white pawn on a corner of the board, on the page's dark colour.

usage: make-icons.py OUT_DIR   writes OUT_DIR/icon-192.png and OUT_DIR/icon-512.png

The picture is made of shapes in a unit square (y down) and sampled 3x3 per pixel. Everything
that matters lies inside the middle 80%, so the icons may be cut to a circle (maskable). The
few flat colours and their blends at the edges come to a few dozen colours, so the PNGs are
written with a palette: a byte a pixel instead of three, about half the bytes."""
import os
import struct
import sys
import zlib

BACKGROUND = (20, 23, 28)
LIGHT = (227, 204, 163)
DARK = (140, 94, 59)
PAWN = (250, 248, 242)
OUTLINE = (28, 24, 20)


def pawn_distance(x, y):
    """Negative inside the pawn, positive outside (roughly in unit-square lengths)."""
    cx = 0.5
    head = ((x - cx) ** 2 + (y - 0.36) ** 2) ** 0.5 - 0.085
    collar = max(abs(x - cx) - 0.1, abs(y - 0.465) - 0.022)
    # The body widens from the collar down to the base.
    t = min(max((y - 0.47) / (0.66 - 0.47), 0.0), 1.0)
    half = 0.055 + (0.125 - 0.055) * t * t
    body = max(abs(x - cx) - half, 0.47 - y, y - 0.66)
    base = max(abs(x - cx) - 0.175, abs(y - 0.69) - 0.035)
    return min(head, collar, body, base)


def colour(x, y):
    d = pawn_distance(x, y)
    if d < 0.0:
        return PAWN
    if d < 0.014:
        return OUTLINE
    # Four by four squares in the middle of the icon.
    if 0.14 <= x < 0.86 and 0.14 <= y < 0.86:
        col = int((x - 0.14) / 0.18)
        row = int((y - 0.14) / 0.18)
        return LIGHT if (col + row) % 2 == 0 else DARK
    return BACKGROUND


def render(size, samples=3):
    """The icon's pixels, rows of (r, g, b) tuples."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour((px + (sx + 0.5) / samples) / size,
                               (py + (sy + 0.5) / samples) / size)
                    r += c[0]
                    g += c[1]
                    b += c[2]
            n = samples * samples
            row.append((round(r / n), round(g / n), round(b / n)))
        rows.append(row)
    return rows


def png(rows):
    """An 8-bit palette PNG of `rows` (at most 256 colours; each row unfiltered, which packs
    these flat areas best)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    palette = sorted({c for row in rows for c in row})
    if len(palette) > 256:
        raise ValueError(f"{len(palette)} colours do not fit a palette")
    index = {c: i for i, c in enumerate(palette)}
    pixels = b"".join(b"\0" + bytes(index[c] for c in row) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 3, 0, 0, 0)  # 8-bit palette
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"PLTE", b"".join(bytes(c) for c in palette))
            + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for size in (192, 512):
        path = os.path.join(out, f"icon-{size}.png")
        with open(path + ".partial", "wb") as f:
            f.write(png(render(size, 3 if size < 300 else 2)))
        os.replace(path + ".partial", path)


if __name__ == "__main__":
    main()
