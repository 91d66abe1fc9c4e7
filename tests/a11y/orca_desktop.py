# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Listens to the running program with the Orca screen reader, as a blind user hears it.

Run by check_a11y.sh inside a private X server and session bus, with the program already started
in a managed window. Starts Orca (speech logged to its debug file, made line-buffered by a
customisation in a private preferences folder), drives the program with xdotool, and checks what
Orca says at each step. Exits non-zero on a failure, printing what was said.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from atspi_util import by_name, fail, find_app, pump, text_of, wait_for  # noqa: E402
from e2e import NOTE_TEXT  # noqa: E402

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\[?\{")
WAIT = 15.0


class Orca:
    """An Orca of this session's own, beside any other of the user's (orca_beside.py; never
    --replace, which would stop the user's own reader)."""

    def __init__(self, scratch):
        prefs = os.path.join(scratch, "orca-prefs")
        os.makedirs(prefs)
        # Orca writes its debug file through a block buffer; the checks read it as it goes.
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write("from orca import debug\n"
                    "if debug.debugFile:\n"
                    "    debug.debugFile.reconfigure(line_buffering=True)\n")
        self.log = os.path.join(scratch, "orca.log")
        env = dict(os.environ, HOME=scratch, XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                   XDG_DATA_HOME=os.path.join(scratch, "data"))
        self.err = os.path.join(scratch, "orca.err")
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "orca_beside.py"), "-u", prefs,
             "--debug-file", self.log], env=env, stdout=open(self.err, "w"),
            stderr=subprocess.STDOUT)
        self.seen = self.seen_lines = 0

    def lines(self):
        """The debug log so far."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return f.readlines()
        except FileNotFoundError:
            return []

    def said(self, lines=None):
        """Every utterance so far (or in lines, read from the log)."""
        return [m.group(1).strip() for m in map(SPEECH.search, self.lines() if lines is None
                                                else lines) if m]

    def mark(self):
        # One reading of the log for both marks: a line written between two readings would be
        # past the one and not the other, and an event logged then never looked at.
        lines = self.lines()
        self.seen, self.seen_lines = len(self.said(lines)), len(lines)

    def wait_handled(self, event, detail, what):
        """Waits until Orca has handled the program's event (as its debug log names it: type, then
        the details in parentheses) since the mark, so that all it says for it has been said."""
        begun = f"OBJECT EVENT: {event} {detail}"
        ended = f"^^^^^ PROCESS OBJECT EVENT {event} ^^^^^"
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            pump(0.1)
            lines = self.lines()[self.seen_lines:]
            start = next((i for i, line in enumerate(lines) if begun in line), None)
            if start is not None and any(ended in line for line in lines[start:]):
                return
            self.check_running(what)
        fail(f"Orca did not handle {what} ({begun})")

    def since(self):
        return self.said()[self.seen:]

    def take(self):
        """What was said since the mark, and a mark after it, from one reading of the log."""
        lines = self.lines()
        got = self.said(lines)[self.seen:]
        self.seen, self.seen_lines = self.seen + len(got), len(lines)
        return got

    def wait(self, predicate, what, seconds=WAIT):
        """Waits until what Orca said since the mark satisfies predicate; then marks."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            pump(0.1)
            got = self.since()
            if predicate(got):
                self.mark()
                return got
            self.check_running(what)
        fail(f"Orca did not say {what}; it said {self.since()!r}")

    def check_running(self, what):
        """Fails, with Orca's own words, once Orca has ended."""
        rc = self.proc.poll()
        if rc is None:
            return
        with open(self.err, encoding="utf-8", errors="replace") as f:
            err = f.read().strip()
        fail(f"Orca ended (exit status {rc}) before it said {what}; it wrote: {err!r}")

    def wait_words(self, *words, seconds=WAIT):
        """Waits until each of words has been said since the mark (within any utterance)."""
        return self.wait(lambda got: all(any(w in u for u in got) for w in words),
                         " and ".join(map(repr, words)), seconds)

    def stop(self):
        # Orca ignores SIGTERM while it talks to a bus that is going away.
        self.proc.kill()
        self.proc.wait()


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def char_point(node, offset=0):
    x, y, w, h = node.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return x + max(1, w // 2), y + h // 2


def hand_click(node, offset):
    """A click on the character at offset, the button held a moment, as a hand makes it."""
    xdo("mousemove", *char_point(node, offset), "mousedown", "1")
    time.sleep(0.3)
    xdo("mouseup", "1")


def centre(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def main():
    scratch = tempfile.mkdtemp()
    app = find_app(sys.argv[1])
    orca = Orca(scratch)
    try:
        run(app, orca)
    finally:
        orca.stop()
        print("Orca said:", *(f"  {u!r}" for u in orca.said()), sep="\n")
    print("orca ok")


def run(app, orca):
    f1, = by_name(app, "Frekvens aktivt element (F1) MHz", "text")
    f2, = by_name(app, "Frekvens ekstra resonator (F2) MHz", "text")
    z0, = by_name(app, "Impedans ohm", "text")
    area, = by_name(app, "Trådareal mm²", "text")
    spacing = by_name(app, "Avstand", "label")[1]
    buttons = by_name(app, "Beregn!", "push button")

    # Start: the window's caption, then the first tab stop.
    orca.wait_words("Bereging av avstand til kvistorelle", "Beregn! push button", seconds=30)

    # An instant click into F2 (xdotool's press and release come together).
    xdo("mousemove", *char_point(f2, 2), "click", "1")
    wait_for(lambda: focused(f2), "F2 to take the focus")
    orca.wait_words("Frekvens ekstra resonator (F2) MHz", "3.720")

    # A click as a hand makes it, the button held a moment.
    hand_click(f1, 2)
    wait_for(lambda: focused(f1), "F1 to take the focus")
    orca.wait_words("Frekvens aktivt element (F1) MHz", "3.680")

    # BackSpace at the end speaks the character that went, not the text that stays. What is
    # said is judged once Orca has handled the program's own word of the change: its key echo
    # comes before that.
    xdo("key", "End")
    time.sleep(0.5)
    orca.mark()
    xdo("key", "BackSpace")
    wait_for(lambda: text_of(f1) == "3.68", "F1 to read 3.68")
    orca.wait_handled("object:text-changed:delete", "(4, 1, 0)", "F1's deleted '0'")
    got = orca.wait(lambda got: "0" in got, "the deleted '0'")
    if any("3.68" in u for u in got):
        fail(f"Orca spoke the whole text after a BackSpace: {got!r}")

    # A typed digit is spoken as itself; F1 now differs, and so will the spacing.
    xdo("key", "5")
    wait_for(lambda: text_of(f1) == "3.685", "F1 to read 3.685")
    orca.wait_handled("object:text-changed:insert", "(4, 1, 5)", "F1's inserted '5'")
    got = orca.wait(lambda got: "5" in got, "the typed '5'")
    if any("3.685" in u for u in got):
        fail(f"Orca spoke the whole text after a typed digit: {got!r}")

    # Tab goes on to the group's Beregn!; Space computes, and the new result is spoken.
    xdo("key", "Tab")
    wait_for(lambda: focused(buttons[2]), "Button3 to take the focus")
    orca.wait_words("Beregn! push button")
    xdo("key", "space")
    wait_for(lambda: text_of(spacing) != "Avstand 178.8 mm", "the bandwidth spacing to change")
    orca.wait_words(text_of(spacing))

    # The same result again is spoken again.
    xdo("key", "space")
    orca.wait_words(text_of(spacing))

    # Orca's "read title" (Insert+KP_Enter) finds the window the focus is in, and its title.
    xdo("key", "Insert+KP_Enter")
    orca.wait_words("Bereging av avstand til kvistorelle")

    # Flat review reads the window line by line as it stands, top to bottom: every group's
    # title, and every field with its caption and unit around its value.
    ratio, = by_name(app, "F2/F1", "label")
    lines = [
        "Avstand mellom aktivt element og parasittelementet (Multibåndsantenne)",
        NOTE_TEXT,
        "Frekvens 7.100 MHz",
        "Tråddiameter 1.4 mm",
        "Beregn! Avstand 76.1 mm",
        "Avstand mellom aktivt element og parasittelement (øke antennens båndbredde)",
        "Impedans 50.0 ohm",
        f"Frekvens aktivt element (F1) {text_of(f1)} MHz {text_of(ratio)}",
        f"Frekvens ekstra resonator (F2) {text_of(f2)} MHz",
        f"Beregn! {text_of(spacing)}",
        "Fra trådareal til tråddiameter",
        "Trådareal 1.5 mm²",
        "Beregn! Diameter 1.4 mm",
        "Avslutt",
    ]
    xdo("key", "KP_Subtract")
    orca.wait_words("Entering flat review")
    for i, line in enumerate(lines):
        xdo("key", "Insert+KP_Home" if i == 0 else "KP_Page_Up")
        orca.wait(lambda got, line=line: line in got, f"the line {line!r} in flat review")
    xdo("key", "KP_Subtract")
    orca.wait_words("Leaving flat review")

    # A screen reader's own focus action reaches a field that is no Tab stop.
    if not z0.queryComponent().grabFocus():
        fail("the impedance field refused the focus action")
    wait_for(lambda: focused(z0), "the impedance field to take the focus")
    orca.wait_words("Impedans ohm", "50.0")

    # The area field is heard with its square. A hand's click: Orca takes a field that has the
    # focus by the time it handles the press for its focus already, silently, and on a busy
    # machine it may handle an instant click's press only after the release.
    hand_click(area, 1)
    wait_for(lambda: focused(area), "the area field to take the focus")
    orca.wait_words("Trådareal mm²", "1.5")

    # A selection of all of F1, then Delete: the refill's division by zero in the error box.
    # The focus comes into F1's group: its title and F1 are said, but no caption of another
    # field, as a note of the group would be.
    x0, y = char_point(f1, 0)
    x1, _ = char_point(f1, len(text_of(f1)) - 1)
    orca.mark()
    xdo("mousemove", x0 - 3, y, "mousedown", "1")
    xdo("mousemove", x1 + 6, y)
    xdo("mouseup", "1")
    wait_for(lambda: focused(f1) and f1.queryText().getNSelections() == 1, "F1 all selected")
    got = orca.wait_words("Frekvens aktivt element (F1) MHz")
    if any("Frekvens ekstra resonator (F2)" in u for u in got):
        fail(f"Orca read F2's caption as the group's note on entering it: {got!r}")
    orca.mark()
    xdo("key", "Delete")
    orca.wait_words("Floating point division by zero.", "OK push button")
    xdo("key", "Return")


if __name__ == "__main__":
    main()
