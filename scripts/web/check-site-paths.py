#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a file of the built site names a folder of the machine it was built on.

    scripts/web/check-site-paths.py SITE FOLDER...

Every file the site ships is read, its compressed twins (FILE.gz, FILE.br) unpacked too, and
searched for each FOLDER (the checkout, the build folder, the home, the Qt in the cache): a site
that names one differs from a site built anywhere else, which a reproducible build does not
allow. Prints each file and folder found, with the text around the first place.
"""
import gzip
import os
import subprocess
import sys


def contents(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".gz"):
        return gzip.decompress(data)
    if path.endswith(".br"):
        return subprocess.run(["brotli", "-d", "-c", path], stdout=subprocess.PIPE,
                              check=True).stdout
    return data


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    site = sys.argv[1]
    # A folder as short as "/" or "/root" stands for too much to be searched for alone: with its
    # separator after it, it still is only a folder.
    folders = {os.path.normpath(f) for f in sys.argv[2:] if f}
    needles = [(f, f.encode() + (b"/" if len(f) < 8 else b"")) for f in sorted(folders)]
    files = sorted(os.path.join(d, n) for d, _, names in os.walk(site) for n in names)
    found = 0
    for path in files:
        data = contents(path)
        for folder, needle in needles:
            at = data.find(needle)
            if at < 0:
                continue
            found += 1
            around = data[max(0, at - 60):at + len(needle) + 60].decode(errors="replace")
            print(f"{os.path.relpath(path, site)} names {folder}: ...{around!r}...",
                  file=sys.stderr)
    if found:
        print(f"the site names a folder of this machine in {found} place(s) (above)",
              file=sys.stderr)
        return 1
    print(f"no file of the site ({len(files)} files, twins unpacked) names "
          + ", ".join(f for f, _ in needles))
    return 0


if __name__ == "__main__":
    sys.exit(main())
