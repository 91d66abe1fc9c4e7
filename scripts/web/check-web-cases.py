#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the browser tests' JUnit report and says how many cases ran in each engine. Fails when
an engine that was asked for ran no case, when an unknown engine was asked for, when none was,
and when any case was skipped, cancelled or left to do, except the suites of an engine that was
left out on purpose (AVSTAND_WEB_ENGINES names the engines; all three by default).

With --starts, also reads the pages' starts the tests wrote there (tests/web/engines.mjs, one
line a start: "ENGINE start", or "ENGINE once more: WHY" for a start made again after WebKit's
own crash), says how many each engine made and every one made again, and fails when an engine
made more of them again than a sound page does.

    check-web-cases.py [--starts FILE] REPORT.xml ENGINE...
"""

import math
import sys
import xml.etree.ElementTree as ET

ENGINES = ("chromium", "firefox", "webkit")

# How often WebKitGTK's own crash takes down a sound page's start, so that the tests start it
# once more: at most one start in a hundred. Measured on a 15-core machine (January 2027): 1 of
# the 300 WebKit starts of twelve runs of the tests, and none of 850 more starts of the page one
# after another, beside other browsers' tests (Qt's bare page: about one in a few hundred).
# Rounded up well, for a slower or busier machine.
ONCE_MORE_RATE = 0.01
# A sound page makes more starts again than the bound for its number of starts in at most one
# run in this many: of a whole run's 25 to 40 WebKit starts, 4. A page that takes WebKit down on
# half its starts makes some 15 of 30 again.
ONCE_MORE_RUNS = 10000


def once_more_bound(starts, rate=ONCE_MORE_RATE, runs=ONCE_MORE_RUNS):
    """The most starts made once more, of starts, that a sound page reaches in all but one run
    in runs: the smallest k with P(more than k) below 1/runs, for each start ending so at
    rate."""
    below = 0.0
    for k in range(starts + 1):
        below += math.comb(starts, k) * rate**k * (1 - rate) ** (starts - k)
        if 1 - below < 1 / runs:
            return k
    return starts


def engine_of(suite):
    """The engine a top-level suite runs in: "chromium, on phones" runs in chromium."""
    name = suite.get("name", "").split(",")[0].strip()
    return name if name in ENGINES else None


def read_starts(path):
    """Each engine's starts and the reasons of those made once more, from the tests' file."""
    starts, again = {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            engine, _, what = line.rstrip("\n").partition(" ")
            if what == "start":
                starts[engine] = starts.get(engine, 0) + 1
            elif what.startswith("once more: "):
                again.setdefault(engine, []).append(what[len("once more: "):])
    return starts, again


def main():
    args = sys.argv[1:]
    starts_file = None
    if args[:1] == ["--starts"]:
        starts_file, args = args[1], args[2:]
    report, asked = args[0], args[1:]
    faults = []
    if not asked:
        faults.append("no engine was asked for (AVSTAND_WEB_ENGINES is blank)")
    faults += [f"no such engine: {e} (there are {', '.join(ENGINES)})"
               for e in asked if e not in ENGINES]
    root = ET.parse(report).getroot()
    passed = {e: 0 for e in asked}
    others = 0
    for top in root:
        engine = engine_of(top) if top.tag in ("testsuite", "testcase") else None
        cases = [top] if top.tag == "testcase" else list(top.iter("testcase"))
        for case in cases:
            path = f"{top.get('name')} > {case.get('name')}" if case is not top else case.get("name")
            not_run = [c.tag for c in case if c.tag in ("skipped", "failure", "error")]
            if "skipped" in not_run:
                # A suite of an engine that was left out is skipped on purpose.
                if engine is None or engine in asked:
                    faults.append(f"skipped: {path}")
            elif not not_run:
                if engine in passed:
                    passed[engine] += 1
                elif engine is None:
                    others += 1
    starts, again = read_starts(starts_file) if starts_file else ({}, {})
    for engine, n in passed.items():
        line = f"browser cases in {engine}: {n} passed"
        if starts_file:
            made, more = starts.get(engine, 0), again.get(engine, [])
            bound = once_more_bound(made)
            line += (f"; {made} pages started, {len(more)} of them once more after the engine's "
                     f"own crash (at most {bound})")
            if len(more) > bound:
                faults.append(f"{engine} started {len(more)} of {made} pages once more, more than "
                              f"the {bound} a sound page needs but once in {ONCE_MORE_RUNS} runs: "
                              "does the page take the engine down as it starts?")
        print(line)
        for why in again.get(engine, []) if starts_file else []:
            print(f"  once more in {engine}: {why}")
        if n == 0 and engine in ENGINES:
            faults.append(f"no case passed in {engine}")
    print(f"cases without a browser: {others} passed")
    for f in faults:
        print(f"check-web-cases: {f}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
