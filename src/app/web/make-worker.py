#!/usr/bin/env python3
"""Writes the site's service worker (sw.js) for the files the build put in the site folder.

usage: make-worker.py SITE_DIR TEMPLATE   writes SITE_DIR/sw.js

Every file of the folder but sw.js itself and the gzip copies (NAME.gz, the same file for
servers to send compressed) is listed with its SHA-256; the build's name is the
first 16 hex digits of the SHA-256 of that list, so any change to any file is a new build and
an unchanged build keeps its name (and its cache in the players' browsers)."""
import hashlib
import json
import os
import sys

WORKER = "sw.js"


def site_files(site):
    names = []
    for folder, _, files in os.walk(site):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if path != WORKER and not path.endswith((".partial", ".gz")):
                names.append(path)
    return sorted(names)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, template = sys.argv[1:]
    files = {}
    for name in site_files(site):
        with open(os.path.join(site, name), "rb") as f:
            files[name] = hashlib.sha256(f.read()).hexdigest()
    listing = "".join(f"{name} {digest}\n" for name, digest in files.items())
    build = hashlib.sha256(listing.encode()).hexdigest()[:16]
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for mark in ("'@BUILD@'", "'@FILES@'"):
        if text.count(mark) != 1:
            sys.exit(f"make-worker.py: {template} must hold {mark} once")
    text = text.replace("'@BUILD@'", json.dumps(build))
    text = text.replace("'@FILES@'", json.dumps(files, indent=0))
    out = os.path.join(site, WORKER)
    with open(out + ".partial", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".partial", out)


if __name__ == "__main__":
    main()
