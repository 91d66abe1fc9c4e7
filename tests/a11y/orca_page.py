# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Listens to the program's page with Orca, in the browser that browser.sh opened.

Run by check_a11y.sh with browser.sh as the program and AVSTAND_ENGINE naming the engine. Reads
the page's accessible tree through AT-SPI as the desktop's check reads the program (the mirror's
names, roles and texts; each control once, showing, in the window's order from the top), then
reads the page in Orca's browse mode from the top, goes into a field by Orca's E and Enter and
types digits there, clicks into F2 and types, Tabs to its Beregn! and presses it twice, and
empties F1 for the error box, each time checking what Orca says (in WebKit what it can say:
see SPEAKS).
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
# What Orca is heard to say in each engine: the program's focus at the start, the focus (a click
# into a field, Tab), the edits, the results, browse mode, the error box. WebKitGTK tells Orca 43
# no text changes and no live region, gives it no browse mode, and reads the page alone at the
# start (a plain page of labelled inputs fares the same): there what Orca says of the rest is
# printed, not required.
ALL = {"start", "focus", "edits", "results", "browse", "box"}
SPEAKS = {"chromium": ALL, "firefox": ALL, "webkit": {"focus", "box"}}
# Orca's settings.doubleClickTimeout: a command pressed again within it is a double press.
ORCA_DOUBLE_PRESS = 0.5
RESULTS = [text for texts in START_LABELS.values() for text in texts]
NOTE = "Husk at avstanden beregnes på grunnlag av frekvensen for parasittelementet"
# The window from the top, as the eye reads it: each group's fields, notes and results row by
# row (the Tab order is the window's own, and not this).
READING = [
    "Frekvens MHz", "Tråddiameter mm", NOTE, "Beregn!", "Avstand 76.1 mm",
    "Impedans ohm", "Frekvens aktivt element (F1) MHz", "F2/F1 1.01086957",
    "Frekvens ekstra resonator (F2) MHz", "Beregn!", "Avstand 178.8 mm",
    "Trådareal mm²", "Beregn!", "Diameter 1.4 mm", "Avslutt",
]
# What browse mode says for each, one utterance each, in this order.
HEARD = [f"{k} entry {FIELDS[k]}." if k in FIELDS else
         f"{k} push button." if k in ("Beregn!", "Avslutt") else
         k if k == NOTE else f"{k}." for k in READING]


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


def controls():
    """The page's controls and results in the order its tree holds them: (what it reads, showing),
    the text of a result or note, the name of a field or button."""
    out = []
    for n in nodes():
        try:
            role = n.getRoleName()
            if (role == "entry" and n.name in FIELDS or
                    role == "push button" and n.name in ("Beregn!", "Avslutt")):
                what = n.name
            elif role == "section" and "Text" in pyatspi.listInterfaces(n):
                text = text_of(n)
                what = NOTE if text.startswith(NOTE) else text if text in RESULTS else None
            else:
                what = None
            if what:
                out.append((what, n.getState().contains(pyatspi.STATE_SHOWING)))
        except Exception:
            pass  # an object of a page still being built
    return out


def check_tree():
    """Each control once, every one showing (a reader's browse mode skips the rest), in the
    window's order from the top."""
    got = controls()
    order = [what for what, _ in got]
    if order != READING:
        fail(f"the page's tree ({ENGINE}) holds, in this order:\n  " + "\n  ".join(order))
    hidden = [what for what, showing in got if not showing]
    if hidden:
        fail(f"not showing in the page's tree ({ENGINE}): {hidden}")


def browse_mode(orca):
    """Orca's browse mode, as its Insert+A tells."""
    for i in range(2):
        if i:
            # Pressed twice in a row, Insert+A makes focus mode sticky instead.
            time.sleep(2 * ORCA_DOUBLE_PRESS)
        xdo("key", "Insert+a")
        got = orca.wait(lambda got: any(u in ("Browse mode", "Focus mode") for u in got),
                        "browse or focus mode")
        if "Browse mode" in got:
            return
    fail(f"Orca did not take up browse mode ({ENGINE})")


def read_from_top(orca):
    """The whole window read by Down from the top in browse mode, each control and result once,
    whole, in the window's order, up to the page's link below it."""
    browse_mode(orca)
    xdo("key", "ctrl+Home")
    heard = orca.wait(lambda got: got, "the top of the page")
    for _ in range(3 * len(READING)):
        # One Down may be answered in two parts, the last line's after the wait has returned.
        heard += orca.take()
        if any(u.startswith("Lisenser") for u in heard):
            break
        xdo("key", "Down")
        heard += orca.wait(lambda got: got, "the next line")
    # The note is long: its first words stand for it.
    ours = [NOTE if u.startswith(NOTE) else u for u in heard
            if u in HEARD or u.startswith(NOTE) or any(u.startswith(w + " ") for w in READING)]
    if ours != HEARD:
        fail(f"browse mode read the window ({ENGINE}) as\n  " + "\n  ".join(heard))


def type_after_enter(orca, field):
    """A field found by Orca's E and entered with Enter takes the digits typed, Orca in focus
    mode: none of them becomes a heading jump."""
    browse_mode(orca)
    xdo("key", "ctrl+Home")
    orca.wait(lambda got: got, "the top of the page")
    # E goes from entry to entry, the canvas (an editable) among them, and wraps. What Orca says
    # for an E follows its echo of the key; the rest of the line Ctrl+Home read may come before.
    def reached(got):
        rest = got[got.index("e") + 1:] if "e" in got else []
        return next((u for u in rest if " entry " in u or u.endswith("embedded.")), None)

    for _ in range(len(FIELDS) + 2):
        xdo("key", "e")
        if reached(orca.wait(reached, "the next entry")).startswith(field.name):
            break
    else:
        fail(f"Orca's E did not reach {field.name!r} ({ENGINE})")
    xdo("key", "Return")
    orca.wait_words("Focus mode")
    # 7.100 becomes 7.135: digits that browse mode would take for headings.
    xdo("key", "End", "BackSpace", "BackSpace", "3", "5")
    wait_for(lambda: text_of(field) == "7.135", f"{field.name} to read 7.135 (it reads "
             f"{text_of(field)!r}; Orca said {orca.since()!r})")
    orca.mark()


def main():
    fields = find_page()
    seen = texts_seen()
    missing = [r for r in RESULTS if r not in seen]
    if missing:
        fail(f"results missing from the page's tree ({ENGINE}): {missing}")
    check_tree()

    speaks = SPEAKS[ENGINE]
    orca = Orca(tempfile.mkdtemp())
    try:
        # At start Orca reads the page and then the first Beregn!, the program's focus.
        if "start" in speaks:
            orca.wait_words("Beregn! push button", seconds=30)
        else:
            orca.wait(lambda got: len(got) >= 2, "anything at start", seconds=30)
        time.sleep(1)
        if "browse" in speaks:
            orca.mark()
            read_from_top(orca)
            type_after_enter(orca, fields["Frekvens MHz"])
        f2 = fields["Frekvens ekstra resonator (F2) MHz"]
        e = extents(f2)
        # Into the box, at its right end: the field's text box sits at its caption's right.
        xdo("mousemove", e.x + e.width - 90, e.y + e.height // 2, "click", "1")
        orca.wait_words("Frekvens ekstra resonator (F2) MHz", "3.720")
        time.sleep(1)
        orca.mark()
        # The keys reach the field in every engine, whatever the reader hears of them.
        xdo("key", "End", "BackSpace")
        wait_for(lambda: text_of(f2) == "3.72", "F2 to read 3.72 in the page's tree")
        if "edits" in speaks:
            got = orca.wait(lambda got: "0" in got, "the deleted '0'")
            if any("3.72" in u for u in got):
                fail(f"Orca spoke the whole text after a BackSpace: {got!r}")
        xdo("key", "9")
        wait_for(lambda: text_of(f2) == "3.729", "F2 to read 3.729 in the page's tree")
        wait_for(lambda: "F2/F1 1.01331522" in texts_seen(), "the ratio to follow F2")
        time.sleep(1)
        orca.mark()
        xdo("key", "Tab")
        orca.wait_words("Beregn! push button")
        xdo("key", "space")
        if "results" in speaks:
            got = orca.wait(lambda got: any(u.startswith("Avstand ") and u != "Avstand 178.8 mm"
                                            for u in got), "the new result")
            result = next(u for u in got if u.startswith("Avstand "))
            # Pressed again, the same result is said again.
            xdo("key", "space")
            orca.wait(lambda got: result in got, f"the same result {result!r} once more")
        else:
            wait_for(lambda: any(t.startswith("Avstand ") and t != "Avstand 178.8 mm"
                                 for t in texts_seen()), "the new result in the page's tree")

        # F1 emptied: the division by zero's box, an alert dialog with its text and OK.
        f1 = fields["Frekvens aktivt element (F1) MHz"]
        e = extents(f1)
        xdo("mousemove", e.x + e.width - 90, e.y + e.height // 2, "click", "1")
        # WebKit now and then says the value alone, the focus having come by the canvas.
        orca.wait_words(*(["3.680"] if ENGINE == "webkit" else
                          ["Frekvens aktivt element (F1) MHz", "3.680"]))
        time.sleep(1)
        orca.mark()
        xdo("key", "End", *["BackSpace"] * 5)
        orca.wait_words("Floating point division by zero.", "OK")
        xdo("key", "Return")
    finally:
        orca.stop()
        print(f"Orca said in {ENGINE}:", *(f"  {u!r}" for u in orca.said()), sep="\n")
    print("orca ok" + ("" if speaks == ALL else
                       f" (in {ENGINE} no {', '.join(sorted(ALL - speaks))}: see above)"))


# The exit status of a session whose page's program WebKit stopped, which test-web.sh makes once
# more and counts against the same bound as the browser cases' starts made once more.
ENGINE_STOPPED = 3


def stopped_text():
    """The page's own word that the program stopped unexpectedly, where it is on the bus."""
    try:
        return next((t for t in texts_seen() if t.startswith("Programmet stoppet uventet")), None)
    except Exception:
        return None


if __name__ == "__main__":
    try:
        main()
    except SystemExit as e:
        # WebKit's wasm interpreter now and then fails inside a page that runs soundly in the
        # other engines: the page then says the program stopped. Said as that, not as the step
        # that found the window gone.
        stopped = e.code not in (0, None) and ENGINE == "webkit" and stopped_text()
        if stopped:
            print(f"webkit stopped the page's program: {stopped!r}", file=sys.stderr)
            sys.exit(ENGINE_STOPPED)
        if e.code not in (0, None):
            print(f"the page's texts on the bus: {sorted(texts_seen())!r}"[:2000], file=sys.stderr)
        raise
