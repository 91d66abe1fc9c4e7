# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Listens to the program's page with Orca, in the browser that browser.sh opened.

Run by check_a11y.sh with browser.sh as the program and AVSTAND_ENGINE naming the engine. Reads
the page's accessible tree through AT-SPI as the desktop's check reads the program (the mirror's
names, roles and texts), then clicks into F2 and types, Tabs to its Beregn! and presses it, and
empties F1 for the error box, each time checking what Orca says. WebKitGTK hands Orca 43 no focus within the page and no text
changes (a plain page of labelled inputs fares the same): there the tree is checked and what
Orca says is printed, not required.
"""
import os
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from atspi_util import fail, pump, text_of, wait_for, walk  # noqa: E402
from e2e import START_FIELDS as FIELDS, START_LABELS  # noqa: E402
from orca_desktop import Orca, xdo  # noqa: E402

ENGINE = os.environ.get("AVSTAND_ENGINE", "")
# What Orca is heard to say in each engine, step by step.
SPEAKS = {"chromium": True, "firefox": True, "webkit": False}
RESULTS = [text for texts in START_LABELS.values() for text in texts]


def nodes():
    """Every object of every application."""
    return walk(pyatspi.Registry.getDesktop(0))


def find_page(seconds=90):
    """The mirror's objects, once every field is there with its start text."""
    deadline = time.monotonic() + seconds
    found = {}
    while time.monotonic() < deadline:
        found = {}
        for n in nodes():
            try:
                if n.name in FIELDS and n.getRoleName() == "entry":
                    found[n.name] = n
            except Exception:
                pass  # an object of a page still being built
        try:
            if len(found) == len(FIELDS) and all(text_of(n) == FIELDS[k] for k, n in found.items()):
                return found
        except Exception:
            pass
        pump(1.0)
    got = {}
    for k, n in found.items():
        try:
            got[k] = text_of(n)
        except Exception as e:
            got[k] = repr(e)
    fail(f"the page's fields are not on the accessibility bus ({ENGINE}); found {got}")


def extents(node, seconds=20):
    """Where node is on the screen, once the browser knows."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if e.x >= 0 and e.y >= 0 and e.width > 0:
            return e
        pump(0.3)
    fail(f"{node.name!r} has no place on the screen ({ENGINE})")


def texts_seen():
    """Every name and text on the bus: a browser hands a text as an object's name or its text."""
    seen = set()
    for n in nodes():
        try:
            seen.add(n.name)
            if "Text" in pyatspi.listInterfaces(n):
                seen.add(text_of(n))
        except Exception:
            pass
    return seen


def main():
    fields = find_page()
    seen = texts_seen()
    missing = [r for r in RESULTS if r not in seen]
    if missing:
        fail(f"results missing from the page's tree ({ENGINE}): {missing}")

    speaks = SPEAKS[ENGINE]
    orca = Orca(tempfile.mkdtemp())
    try:
        # At start Orca reads the page and then the first Beregn!, the program's focus; in
        # WebKit it reads the page alone.
        if speaks:
            orca.wait_words("Beregn! push button", seconds=30)
        else:
            orca.wait(lambda got: len(got) >= 2, "anything at start", seconds=30)
        time.sleep(1)
        f2 = fields["Frekvens ekstra resonator (F2) MHz"]
        e = extents(f2)
        # Into the box, at its right end: the field's text box sits at its caption's right.
        xdo("mousemove", e.x + e.width - 90, e.y + e.height // 2, "click", "1")
        if speaks:
            orca.wait_words("Frekvens ekstra resonator (F2) MHz", "3.720")
        time.sleep(1)
        orca.mark()
        xdo("key", "End", "BackSpace")
        if speaks:
            wait_for(lambda: text_of(f2) == "3.72", "F2 to read 3.72 in the page's tree")
        if speaks:
            got = orca.wait(lambda got: "0" in got, "the deleted '0'")
            if any("3.72" in u for u in got):
                fail(f"Orca spoke the whole text after a BackSpace: {got!r}")
        xdo("key", "9")
        if speaks:
            wait_for(lambda: text_of(f2) == "3.729", "F2 to read 3.729 in the page's tree")
            wait_for(lambda: "F2/F1 1.01331522" in texts_seen(), "the ratio to follow F2")
        time.sleep(1)
        orca.mark()
        xdo("key", "Tab")
        time.sleep(1)
        xdo("key", "space")
        if speaks:
            orca.wait(lambda got: any(u.startswith("Avstand ") and u != "Avstand 178.8 mm"
                                      for u in got), "the new result")
        else:
            time.sleep(3)

        # F1 emptied: the division by zero's box, an alert dialog with its text and OK.
        f1 = fields["Frekvens aktivt element (F1) MHz"]
        e = extents(f1)
        xdo("mousemove", e.x + e.width - 90, e.y + e.height // 2, "click", "1")
        time.sleep(1)
        orca.mark()
        xdo("key", "End", *["BackSpace"] * 5)
        if speaks:
            orca.wait_words("Floating point division by zero.", "OK")
        else:
            time.sleep(3)
        xdo("key", "Return")
    finally:
        orca.stop()
        print(f"Orca said in {ENGINE}:", *(f"  {u!r}" for u in orca.said()), sep="\n")
    print("orca ok" if speaks else "orca: the tree is there; what WebKit lets Orca say is above")


if __name__ == "__main__":
    main()
