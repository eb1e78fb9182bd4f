#!/usr/bin/env python3
"""Packs the files the game reads at start (its fonts) into the page's one data file.

usage: make-data.py OUT.data FILE@PATH...   FILE is packed to be read at PATH in the page

The data file is one line of JSON, [[PATH, SIZE], ...], then the files' bytes one after the
other in that order. The page's data-files.js reads it into the runtime's file system before
the game starts."""
import json
import os
import sys


def main():
    if len(sys.argv) < 3 or any("@" not in arg for arg in sys.argv[2:]):
        sys.exit(__doc__)
    out = sys.argv[1]
    contents = []
    for arg in sys.argv[2:]:
        source, path = arg.split("@", 1)
        if not path.startswith("/"):
            sys.exit(f"make-data.py: {path} is not a full path")
        with open(source, "rb") as f:
            contents.append((path, f.read()))
    header = json.dumps([[path, len(data)] for path, data in contents], separators=(",", ":"))
    with open(out + ".partial", "wb") as f:
        f.write(header.encode() + b"\n")
        for _, data in contents:
            f.write(data)
    os.replace(out + ".partial", out)


if __name__ == "__main__":
    main()
