#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Holds drawn text against its font's design, word by word.

Each row names a text, the size it is drawn at (pixels at a ratio of 1) and the rectangle of a
picture (device pixels) that holds it and nothing else but background and straight frame lines.
The design lays the text out from the font's advances and pair kerning at the drawn size (size
times the device pixel ratio), each glyph's ink from its contours' extents across. The picture
gives the columns that hold ink. Then, per row:
  - the spaces are the widest gaps of ink, as many as the text has spaces; each must be as wide
    as the design's space between those words;
  - each word's ink must be as wide as the design's;
  - no gap inside a word may be wider than the design's gap at that place (a word come apart).
A difference of more than the tolerance (device pixels) is a fault. Browsers drawing the same
text in the same font meet the tolerance; text whose glyphs are placed from advances of another
size or hinting does not.

  text_spacing.py JOB.json      JOB: {"font", "ratio", "image", "rows": [{"name", "text",
                                "size", "rect": [x, y, w, h]}], "tolerance"?}
A row of a block of lines (a wrapped label) also names "line" (from 0), "pitch" (pixels from
line to line at a ratio of 1) and "first" (the block's first line); its rect is the block's.
Prints every fault and, last, a JSON line {"faults": N, "rows": {name: [fault, ...]}}.
"""
import json
import subprocess
import sys

from fontTools.ttLib import TTFont

# A column holds ink where some pixel of it is at least this far from the background towards
# the ink's colour (antialiased edges count from a quarter of full coverage).
INK = 0.25
# Device pixels a width or a gap may differ from the design: a column counts as ink from a
# quarter of its coverage, so an edge can show up to most of a pixel further out, and a pointed one
# (the foot of an "A", the side of an "o") as much further in, more where text is drawn without
# a browser's contrast boost; and a glyph may stand a quarter of a pixel off (Qt places glyphs
# at quarter pixels).
TOLERANCE = 2.5


class Design:
    def __init__(self, path):
        self.font = TTFont(path)
        self.upem = self.font["head"].unitsPerEm
        self.cmap = self.font.getBestCmap()
        self.hmtx = self.font["hmtx"]
        self.glyf = self.font["glyf"]
        self.kern = self._pair_kerning()

    def _pair_kerning(self):
        """The x advance adjustments of the GPOS pair positioning under the kern feature."""
        pairs = {}
        if "GPOS" not in self.font:
            return pairs
        gpos = self.font["GPOS"].table
        lookups = set()
        for rec in gpos.FeatureList.FeatureRecord:
            if rec.FeatureTag == "kern":
                lookups.update(rec.Feature.LookupListIndex)
        for i in sorted(lookups):
            lookup = gpos.LookupList.Lookup[i]
            for sub in lookup.SubTable:
                # Pair positioning, also behind an extension lookup.
                if lookup.LookupType == 9:
                    if sub.ExtensionLookupType != 2:
                        continue
                    sub = sub.ExtSubTable
                elif lookup.LookupType != 2:
                    continue
                firsts = sub.Coverage.glyphs
                if sub.Format == 1:
                    for first, pset in zip(firsts, sub.PairSet):
                        for pv in pset.PairValueRecord:
                            dx = getattr(pv.Value1, "XAdvance", 0) if pv.Value1 else 0
                            if dx:
                                pairs.setdefault((first, pv.SecondGlyph), dx)
                elif sub.Format == 2:
                    c1 = sub.ClassDef1.classDefs
                    c2 = sub.ClassDef2.classDefs
                    seconds = {}
                    for g, c in c2.items():
                        seconds.setdefault(c, []).append(g)
                    for first in firsts:
                        row = sub.Class1Record[c1.get(first, 0)].Class2Record
                        for c, rec in enumerate(row):
                            dx = getattr(rec.Value1, "XAdvance", 0) if rec.Value1 else 0
                            if dx and c in seconds:
                                for second in seconds[c]:
                                    pairs.setdefault((first, second), dx)
        return pairs

    def ink(self, name):
        """The glyph's ink across, in font units: its contours' extents, merged where they
        overlap (the two strokes of a quotation mark stay apart)."""
        g = self.glyf[name]
        if not g.numberOfContours:
            return []
        coords, ends, _ = g.getCoordinates(self.glyf)
        spans, start = [], 0
        for end in ends:
            xs = [x for x, _ in coords[start:end + 1]]
            spans.append((min(xs), max(xs)))
            start = end + 1
        merged = []
        for a, b in sorted(spans):
            if merged and a <= merged[-1][1]:
                merged[-1] = (merged[-1][0], max(merged[-1][1], b))
            else:
                merged.append((a, b))
        return merged

    def top(self, text):
        """The height of the tallest glyph of text above the baseline, in font units."""
        return max((getattr(self.glyf[self.cmap.get(ord(c), ".notdef")], "yMax", 0) for c in text),
                   default=0)

    def words(self, text, px):
        """The ink of each word: [left, right] of each part of each glyph's ink, in pixels from the
        pen's start, laid out at px pixels per em."""
        scale = px / self.upem
        pen = 0.0
        out = [[]]
        names = [self.cmap.get(ord(c), ".notdef") for c in text]
        for i, (c, name) in enumerate(zip(text, names)):
            if c == " ":
                out.append([])
            else:
                out[-1].extend((pen + a * scale, pen + b * scale) for a, b in self.ink(name))
            pen += self.hmtx[name][0] * scale
            if i + 1 < len(names):
                pen += self.kern.get((name, names[i + 1]), 0) * scale
        return [w for w in out if w]


def read_picture(path):
    """Width, height and rows of (r, g, b) of a PNG, through ImageMagick."""
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                         capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    data = ppm[at + 1:]
    return width, height, data


def ink_columns(picture, rect, em):
    """Per column of rect, whether it holds ink: background and ink colour from the crop itself,
    straight frame lines (longer than any glyph's stroke) taken out first."""
    width, height, data = picture
    x0, y0, w, h = rect
    x0, y0 = max(0, x0), max(0, y0)
    w, h = min(w, width - x0), min(h, height - y0)
    px = [[tuple(data[3 * ((y0 + y) * width + x0 + x):3 * ((y0 + y) * width + x0 + x) + 3])
           for x in range(w)] for y in range(h)]
    counts = {}
    for row in px:
        for p in row:
            counts[p] = counts.get(p, 0) + 1
    bg = max(counts, key=counts.get)
    dist = lambda p: sum((a - b) ** 2 for a, b in zip(p, bg)) ** 0.5
    ink = max(counts, key=dist)
    full = dist(ink) or 1.0
    d = [[dist(p) / full for p in row] for row in px]
    on = [[v >= INK for v in row] for row in d]
    keep = [[True] * w for _ in range(h)]
    # Horizontal lines: runs longer than three ems; vertical: longer than 1.3 ems.
    for y in range(h):
        for a, b in runs(on[y]):
            if b - a > 3 * em:
                keep[y][a:b] = [False] * (b - a)
    for x in range(w):
        for a, b in runs([on[y][x] for y in range(h)]):
            if b - a > 1.3 * em:
                for y in range(a, b):
                    keep[y][x] = False
    return [any(on[y][x] and keep[y][x] for y in range(h)) for x in range(w)]


def runs(columns):
    """The ink runs [left, right) of a column mask."""
    out, x = [], 0
    while x < len(columns):
        if columns[x]:
            e = x
            while e < len(columns) and columns[e]:
                e += 1
            out.append((x, e))
            x = e
        else:
            x += 1
    return out


def line_of(design, picture, row, ratio):
    """The rows of the row's rect where its line of a block of lines, pitch pixels apart, stands
    alone: between the line's baseline and its capitals' height, clear of the descenders of the
    line above and the accents of the line below. The first line's baseline is where its
    tallest glyph's top, the block's first ink, puts it."""
    width, _, data = picture
    x0, y0, w, h = row["rect"]
    scale = row["size"] * ratio / design.upem
    bg = tuple(data[3 * (y0 * width + x0):3 * (y0 * width + x0) + 3])
    for y in range(y0, y0 + h):
        line = data[3 * (y * width + x0):3 * (y * width + x0 + w)]
        if any(sum(abs(line[3 * i + c] - bg[c]) for c in range(3)) > 96 for i in range(w)):
            break
    else:
        return None
    baseline = y + design.top(row["first"]) * scale + row["line"] * row["pitch"] * ratio
    top = round(baseline - design.top("H") * scale)
    return [x0, top, w, max(1, round(baseline) - top)]


def check_row(design, picture, row, ratio, tol):
    px = row["size"] * ratio
    words = design.words(row["text"], px)
    rect = row["rect"]
    if "line" in row:
        rect = line_of(design, picture, row, ratio)
        if rect is None:
            return [f"no ink for line {row['line'] + 1}"], {}
    ink = runs(ink_columns(picture, rect, px))
    faults = []
    if not ink:
        return ["no ink"], {}
    gaps = sorted(range(len(ink) - 1), key=lambda i: ink[i + 1][0] - ink[i][1], reverse=True)
    cut = sorted(gaps[:len(words) - 1])
    if len(cut) < len(words) - 1:
        return [f"{len(ink)} ink runs for {len(words)} words"], {}
    bounds = [0] + [i + 1 for i in cut] + [len(ink)]
    measured = [ink[bounds[k]:bounds[k + 1]] for k in range(len(words))]
    got = {"words": [], "spaces": []}
    for k, (word, seen) in enumerate(zip(words, measured)):
        wd = word[-1][1] - word[0][0]
        wm = seen[-1][1] - seen[0][0]
        got["words"].append([round(wm, 2), round(wd, 2)])
        name = row["text"].split()[k]
        if abs(wm - wd) > tol:
            faults.append(f"'{name}' is {wm} px wide, designed {wd:.2f}")
        if k:
            sd = word[0][0] - words[k - 1][-1][1]
            sm = seen[0][0] - measured[k - 1][-1][1]
            got["spaces"].append([sm, round(sd, 2)])
            if abs(sm - sd) > tol:
                prev = row["text"].split()[k - 1]
                faults.append(f"the space after '{prev}' is {sm} px, designed {sd:.2f}")
        # Gaps inside the word, at their place measured from the word's first ink.
        for (a, b), (c, _) in zip(seen, seen[1:]):
            left, right = b - seen[0][0], c - seen[0][0]
            widest = 0.0
            for (_, r1), (l2, _) in zip(word, word[1:]):
                l, r = r1 - word[0][0], l2 - word[0][0]
                if r > left - tol and l < right + tol:
                    widest = max(widest, r - l)
            if (c - b) - widest > tol:
                faults.append(f"'{name}' comes apart: a gap of {c - b} px at {left} px, "
                              f"designed {widest:.2f}")
    return faults, got


def main():
    job = json.load(open(sys.argv[1]))
    design = Design(job["font"])
    picture = read_picture(job["image"])
    ratio = job["ratio"]
    tol = job.get("tolerance", TOLERANCE)
    total, report = 0, {}
    for row in job["rows"]:
        faults, got = check_row(design, picture, row, ratio, tol)
        for f in faults:
            print(f"{row['name']}: {f}")
        total += len(faults)
        report[row["name"]] = {"faults": faults, **got}
    print(json.dumps({"faults": total, "rows": report}))


if __name__ == "__main__":
    main()
