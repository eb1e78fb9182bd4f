#!/usr/bin/env python3
"""Seed fonts for the font fuzz target, cut from the system's DejaVu Sans at build time.

usage: font_seeds.py PYFTSUBSET FONT OUT_DIR

Writes small subsets (the game's letters, a pair of accented letters built from components) and
copies of them with two bytes changed inside one glyph's outline, each a way a damaged font has
made a rasteriser read past its data: a contour's last point beyond the glyph, an instruction
length past its end, a run of repeated flags, a composite glyph that contains itself and one that
names a glyph the font lacks.
"""
import pathlib
import struct
import subprocess
import sys

LETTERS = "".join(chr(c) for c in range(0x20, 0x7F)) + "\u00b7\u2026\u00d7\u2013\u2212\u00b1"
ACCENTS = "e\u00e9A\u00c5"


def subset(pyftsubset, font, text, out):
    subprocess.run([pyftsubset, font, "--text=" + text, "--layout-features=kern", "--no-hinting", "--no-glyph-names",
                    "--drop-tables+=FFTM,GDEF,GSUB,MATH,name",
                    "--output-file=" + str(out)], check=True)
    return bytearray(out.read_bytes())


def tables(data):
    count = struct.unpack_from(">H", data, 4)[0]
    found = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        found[tag.decode("latin-1")] = (offset, length)
    return found


def glyph_offsets(data):
    """The glyf offset and length of every glyph, from loca."""
    t = tables(data)
    glyf = t["glyf"][0]
    long_loca = struct.unpack_from(">h", data, t["head"][0] + 50)[0] == 1
    count = struct.unpack_from(">H", data, t["maxp"][0] + 4)[0]
    loca = t["loca"][0]
    if long_loca:
        ends = [struct.unpack_from(">I", data, loca + 4 * g)[0] for g in range(count + 1)]
    else:
        ends = [2 * struct.unpack_from(">H", data, loca + 2 * g)[0] for g in range(count + 1)]
    return [(glyf + ends[g], ends[g + 1] - ends[g]) for g in range(count)]


def first_glyph(data, wanted):
    for index, (offset, length) in enumerate(glyph_offsets(data)):
        if length >= 10 and wanted(struct.unpack_from(">h", data, offset)[0]):
            return index, offset
    raise SystemExit("font_seeds.py: no glyph of the kind wanted")


def damaged(data, at, value):
    copy = bytearray(data)
    struct.pack_into(">H", copy, at, value)
    return copy


def main():
    pyftsubset, font, out_dir = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    out_dir.mkdir(parents=True, exist_ok=True)
    letters = subset(pyftsubset, font, LETTERS, out_dir / "letters.ttf")
    accents = subset(pyftsubset, font, ACCENTS, out_dir / "accents.ttf")

    # A simple glyph of two or more contours: its header, then the last point of each contour.
    _, simple = first_glyph(letters, lambda contours: contours >= 2)
    contours = struct.unpack_from(">h", letters, simple)[0]
    last_end = simple + 10 + 2 * (contours - 1)
    instructions = simple + 10 + 2 * contours
    (out_dir / "end-point-beyond.ttf").write_bytes(damaged(letters, last_end, 0xFFF0))
    (out_dir / "instructions-beyond.ttf").write_bytes(damaged(letters, instructions, 0xFFFF))
    # The first flag made a run that repeats 255 times.
    flags = instructions + 2 + struct.unpack_from(">H", letters, instructions)[0]
    (out_dir / "flag-run.ttf").write_bytes(damaged(letters, flags, 0x08FF))

    # A composite glyph: flags, then the index of its first component.
    index, composite = first_glyph(accents, lambda contours: contours < 0)
    (out_dir / "contains-itself.ttf").write_bytes(damaged(accents, composite + 12, index))
    (out_dir / "component-missing.ttf").write_bytes(damaged(accents, composite + 12, 0xFFFE))


if __name__ == "__main__":
    main()
