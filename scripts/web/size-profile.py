#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the page's wasm is made of: its code and its data, by library and by function or symbol,
largest first, as Markdown tables (the README's size profile is this script's output).

    scripts/web/build-web.sh build-web-prof -DAVSTAND_WEB_PROFILING=ON
    scripts/web/size-profile.py [build-web-prof] [--top N]

A profiling build is the shipped one with the functions' names kept (its code section is the
same to a few hundred bytes) and the linker's map beside it (cmake/web-size.cmake). The code is
measured in the final wasm, after binaryen, each function's body with its name from the name
section; the map tells which library a name came from. The data is measured in the map, each
piece with its object file, and the strings the linker merged into one piece (their object files
are lost there) are sorted by what they say.
"""
import argparse
import collections
import os
import re
import subprocess
import sys


def leb(b, i):
    r = s = 0
    while True:
        x = b[i]
        i += 1
        r |= (x & 0x7F) << s
        s += 7
        if x < 0x80:
            return r, i


def sections(b):
    """(id, custom name, start, end) of each section of a wasm module."""
    i = 8
    while i < len(b):
        sid = b[i]
        n, i = leb(b, i + 1)
        name = ""
        if sid == 0:
            ln, j = leb(b, i)
            name = b[j:j + ln].decode()
        yield sid, name, i, i + n
        i += n


def read_wasm(path):
    b = open(path, "rb").read()
    secs = list(sections(b))
    imported = 0
    bodies = []
    names = {}
    memory = {}
    for sid, name, start, end in secs:
        if sid == 2:  # imports: functions are numbered after the imported ones
            n, i = leb(b, start)
            for _ in range(n):
                for _ in range(2):
                    ln, i = leb(b, i)
                    i += ln
                kind = b[i]
                i += 1
                if kind == 0:
                    imported += 1
                    _, i = leb(b, i)
                elif kind == 1:
                    i += 1
                    flags, i = leb(b, i)
                    _, i = leb(b, i)
                    if flags & 1:
                        _, i = leb(b, i)
                elif kind == 2:
                    flags, i = leb(b, i)
                    _, i = leb(b, i)
                    if flags & 1:
                        _, i = leb(b, i)
                elif kind == 3:
                    i += 2
                elif kind == 4:
                    i += 1
                    _, i = leb(b, i)
        elif sid == 10:
            n, i = leb(b, start)
            for _ in range(n):
                size, j = leb(b, i)
                bodies.append(j + size - i)
                i = j + size
        elif sid == 11:  # active segments at constant addresses: the memory's first image
            n, i = leb(b, start)
            for _ in range(n):
                flags, i = leb(b, i)
                if flags == 2:
                    _, i = leb(b, i)
                addr = None
                if flags in (0, 2):
                    assert b[i] == 0x41, "a data segment at an address that is not a constant"
                    addr, i = leb(b, i + 1)  # small positive addresses only
                    assert b[i] == 0x0B
                    i += 1
                size, i = leb(b, i)
                if addr is not None:
                    memory[addr] = b[i:i + size]
                i += size
        elif sid == 0 and name == "name":
            ln, i = leb(b, start)
            i += ln
            while i < end:
                sub = b[i]
                size, i = leb(b, i + 1)
                if sub == 1:
                    n, j = leb(b, i)
                    for _ in range(n):
                        idx, j = leb(b, j)
                        ln, j = leb(b, j)
                        names[idx] = b[j:j + ln].decode(errors="replace")
                        j += ln
                i += size
    if not names:
        sys.exit(f"{path} has no function names: build it with -DAVSTAND_WEB_PROFILING=ON")
    funcs = [(names.get(imported + k, f"function {imported + k}"), size)
             for k, size in enumerate(bodies)]
    return b, secs, funcs, memory


# The library an object file of the link belongs to, from its path.
LIBRARIES = [
    (r"libQt6BundledHarfbuzz\.a", "HarfBuzz (Qt's)"),
    (r"libQt6BundledFreetype\.a", "FreeType (Qt's)"),
    (r"libQt6BundledLibpng\.a", "libpng (Qt's)"),
    (r"libQt6BundledZLIB\.a", "zlib (Qt's)"),
    (r"libQt6BundledPcre2\.a", "PCRE2 (Qt's)"),
    (r"libQt6Core\.a\((qlocale|qcalendar|qgregorian|qromancalendar)[^)]*\)", "Qt Core: locales"),
    (r"libQt6Core\.a", "Qt Core"),
    (r"libQt6Gui\.a", "Qt Gui"),
    (r"libQt6Widgets\.a", "Qt Widgets"),
    (r"libQt6OpenGL\.a", "Qt OpenGL"),
    (r"libqwasm\.a|QWasmIntegrationPlugin", "Qt wasm platform plugin"),
    (r"objects-Release/.*qrc_", "Qt resources"),
    (r"libc\+\+abi", "libc++abi"),
    (r"libc\+\+", "libc++"),
    (r"libdlmalloc|libemmalloc|libmimalloc", "malloc"),
    (r"libcompiler_rt|libunwind", "compiler-rt, libunwind"),
    (r"/libc[-.]", "libc"),
    (r"emscripten/cache/sysroot", "emscripten, other"),
    (r"avstand_window_resources_2|qrc_fonts", "program: Tahoma"),
    (r"avstand_window_resources_1|qrc_avstand", "program: pictures"),
    (r"calc/", "program: calculations"),
    (r"ui/|avstand\.dir", "program: window"),
    (r"<internal>", "linker"),
]


def library(obj):
    for pattern, name in LIBRARIES:
        if re.search(pattern, obj):
            return name
    return "other"


def source_file(obj):
    """An object file's source, from its name in the map."""
    m = re.search(r"([^/(]+?)(\.o)?\)?$", obj)
    return m.group(1) if m else obj


def read_map(path):
    """Each function name's object file, and each piece of data: (address, size, object,
    symbol)."""
    where = {}
    data = []
    part = segment = None
    last = None
    line_re = re.compile(r"^\s*([0-9a-f]+|-)\s+([0-9a-f]+)\s+([0-9a-f]+)( +)(.*)$")
    for line in open(path, errors="replace"):
        m = line_re.match(line)
        if not m:
            continue
        addr, _, size, gap, rest = m.groups()
        depth = len(gap)
        if depth == 1:  # an output section, or a data segment in DATA
            if addr == "-":
                part = rest.strip()
            segment = rest.strip()
            continue
        if depth <= 9:  # an input piece: object:(section)
            last = (rest.rsplit(":(", 1)[0], int(size, 16), addr)
            # Zeroed memory is not in the file.
            if part == "DATA" and segment != ".bss" and last[0] and not rest.startswith("."):
                data.append([int(addr, 16), last[1], last[0], rest])
            continue
        if last is None:  # a symbol in the piece above
            continue
        if part == "CODE":
            where.setdefault(rest.strip(), last[0])
        elif part == "DATA" and data and data[-1][2] == last[0] and data[-1][3].endswith(")"):
            data[-1][3] = rest.strip()
    return where, data


HARFBUZZ_STRING = re.compile(r"\b(OT|AAT|CFF|hb_\w+|graph)::|\bhb_")


def merged_strings(memory, addr, size):
    """Splits the linker's merged strings by what they say."""
    start = next((a for a in memory if a <= addr < a + len(memory[a])), None)
    if start is None:
        return {}
    blob = memory[start][addr - start:addr - start + size]
    kinds = collections.Counter()
    for s in blob.split(b"\0"):
        text = s.decode(errors="replace")
        if HARFBUZZ_STRING.search(text):
            kind = "HarfBuzz's function signatures"
        elif "/" in text and re.search(r"\.(h|hh|c|cc|cpp)\b", text):
            kind = "source file names"
        else:
            kind = "other strings"
        kinds[kind] += len(s) + 1
    return kinds


def brotli_size(data):
    try:
        out = subprocess.run(["brotli", "-q", "11", "-c"], input=data, stdout=subprocess.PIPE,
                             check=True).stdout
        return len(out)
    except (OSError, subprocess.CalledProcessError):
        return 0


def kib(n):
    return f"{n / 1024:,.1f}"


def table(head, rows):
    print("| " + " | ".join(head) + " |")
    print("|" + "|".join(" --- " if k == 0 else " ---: " for k in range(len(head))) + "|")
    for r in rows:
        print("| " + " | ".join(str(c).replace("|", "\\|") for c in r) + " |")
    print()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build", nargs="?", default="build-web-prof")
    ap.add_argument("--top", type=int, default=25, help="rows of functions and data symbols")
    args = ap.parse_args()
    wasm = os.path.join(args.build, "avstand.wasm")
    mapfile = os.path.join(args.build, "avstand.map")
    for f in (wasm, mapfile):
        if not os.path.exists(f):
            sys.exit(f"{f} is missing: scripts/web/build-web.sh {args.build} "
                     "-DAVSTAND_WEB_PROFILING=ON makes it")
    b, secs, funcs, memory = read_wasm(wasm)
    where, data = read_map(mapfile)

    code = next(b[s:e] for sid, _, s, e in secs if sid == 10)
    datasec = next(b[s:e] for sid, _, s, e in secs if sid == 11)
    rest = sum(e - s for sid, name, s, e in secs if sid not in (10, 11) and sid != 0)
    print(f"### The sections ({os.path.basename(wasm)}, names left out)\n")
    table(["section", "KiB", "KiB brotli"],
          [["code", kib(len(code)), kib(brotli_size(code))],
           ["data", kib(len(datasec)), kib(brotli_size(datasec))],
           ["the rest (types, imports, exports, tables)", kib(rest), ""]])

    by_lib = collections.defaultdict(lambda: [0, 0])
    by_obj = collections.defaultdict(lambda: [0, 0])
    for name, size in funcs:
        obj = where.get(name, "?")
        by_lib[library(obj)][0] += size
        by_obj[(library(obj), source_file(obj))][0] += size
    data_rows = []
    for addr, size, obj, sym in data:
        lib = library(obj)
        if obj == "<internal>" and ".rodata" in sym:
            for kind, n in merged_strings(memory, addr, size).items():
                by_lib[f"merged strings: {kind}"][1] += n
                data_rows.append((n, f"merged strings: {kind}", "(linker)"))
            continue
        by_lib[lib][1] += size
        by_obj[(lib, source_file(obj))][1] += size
        data_rows.append((size, f"{sym} ({source_file(obj)})", lib))
    print("### By library\n")
    rows = sorted(by_lib.items(), key=lambda kv: -(kv[1][0] + kv[1][1]))
    table(["library", "code KiB", "data KiB", "together KiB"],
          [[lib, kib(c), kib(d), kib(c + d)] for lib, (c, d) in rows] +
          [["**all**", kib(sum(c for c, _ in by_lib.values())),
            kib(sum(d for _, d in by_lib.values())),
            kib(sum(c + d for c, d in by_lib.values()))]])

    print(f"### The {args.top} largest source files\n")
    rows = sorted(by_obj.items(), key=lambda kv: -(kv[1][0] + kv[1][1]))[:args.top]
    table(["source file", "library", "code KiB", "data KiB"],
          [[f, lib, kib(c), kib(d)] for (lib, f), (c, d) in rows])

    print(f"### The {args.top} largest functions (code)\n")
    top = sorted(funcs, key=lambda f: -f[1])[:args.top]
    table(["function", "library", "bytes"],
          [[n if len(n) < 90 else n[:87] + "...", library(where.get(n, "?")), f"{s:,}"]
           for n, s in top])

    print(f"### The {args.top} largest pieces of data\n")
    data_rows.sort(key=lambda r: -r[0])
    table(["data", "library", "bytes"],
          [[s if len(s) < 90 else s[:87] + "...", lib, f"{n:,}"]
           for n, s, lib in data_rows[:args.top]])


if __name__ == "__main__":
    main()
