#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the browser tests' JUnit report and says how many cases ran in each engine. Fails when
an engine that was asked for ran no case, when an unknown engine was asked for, when none was,
and when any case was skipped, cancelled or left to do, except the suites of an engine that was
left out on purpose (AVSTAND_WEB_ENGINES names the engines; all three by default).

    check-web-cases.py REPORT.xml ENGINE...
"""

import sys
import xml.etree.ElementTree as ET

ENGINES = ("chromium", "firefox", "webkit")


def engine_of(suite):
    """The engine a top-level suite runs in: "chromium, on phones" runs in chromium."""
    name = suite.get("name", "").split(",")[0].strip()
    return name if name in ENGINES else None


def main():
    report, asked = sys.argv[1], sys.argv[2:]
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
    for engine, n in passed.items():
        print(f"browser cases in {engine}: {n} passed")
        if n == 0 and engine in ENGINES:
            faults.append(f"no case passed in {engine}")
    print(f"cases without a browser: {others} passed")
    for f in faults:
        print(f"check-web-cases: {f}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
