# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the running program through the AT-SPI accessibility tree, as a screen reader would.

Run by check_a11y.sh inside a private X server and session bus. Exits non-zero on a failure.
"""
import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from atspi_util import by_name, fail, find_app, text_of, wait_for, walk  # noqa: E402
from e2e import START_FIELDS, START_LABELS, TITLE, tree_differences  # noqa: E402


# The kinds of WINDOW_TREE as AT-SPI's roles.
KINDS = {"text": "field", "label": "label", "push button": "button"}


def reading(node):
    """What a reader reads of a field or label: its text, or its name where it has no text (Qt's
    plain label, the note)."""
    try:
        return text_of(node)
    except NotImplementedError:
        return node.name


def check_tree(app):
    """The window's tree is the one every platform's reader is to find (WINDOW_TREE, which the
    Windows program's UI Automation tree is held against too)."""
    frames = [n for n in walk(app) if n.getRoleName() == "frame" and n.name == TITLE]
    if len(frames) != 1:
        fail(f"{len(frames)} frames named {TITLE!r}")
    groups, buttons = {}, []
    for node in (frames[0].getChildAtIndex(i) for i in range(frames[0].childCount)):
        if node.getRoleName() == "push button":
            buttons.append(node.name)
            continue
        kids = []
        for kid in (node.getChildAtIndex(i) for i in range(node.childCount)):
            kind = KINDS.get(kid.getRoleName(), kid.getRoleName())
            kids.append((kind, kid.name, None if kind == "button" else reading(kid)))
        groups[node.name] = kids
    problems = tree_differences(groups, buttons)
    if problems:
        fail("the tree differs:\n  " + "\n  ".join(problems))


def main():
    app = find_app(sys.argv[1])
    check_tree(app)

    for name, text in START_FIELDS.items():
        (field,) = by_name(app, name, "text")
        state = field.getState()
        if not state.contains(pyatspi.STATE_EDITABLE):
            fail(f"{name!r} is not editable")
        if text_of(field) != text:
            fail(f"{name!r} reads {text_of(field)!r}, expected {text!r}")

    for name, texts in START_LABELS.items():
        got = [text_of(n) for n in by_name(app, name, "label")]
        if got != texts:
            fail(f"label {name!r} reads {got}, expected {texts}")
        for n in by_name(app, name, "label"):
            if n.getState().contains(pyatspi.STATE_EDITABLE):
                fail(f"label {name!r} claims to be editable")

    (f2,) = by_name(app, "Frekvens ekstra resonator (F2) MHz", "text")
    (ratio,) = by_name(app, "F2/F1", "label")

    events = []
    pyatspi.Registry.registerEventListener(
        lambda e: events.append((e.type, e.source.name if e.source else None)),
        "object:text-changed", "object:text-caret-moved")

    # Click into F2 where the accessibility tree says its text is, go to the end and type.
    ext = f2.queryText().getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
    x, y = ext[0] + 1, ext[1] + ext[3] // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
    subprocess.run(["xdotool", "key", "End", "9"], check=True)

    wait_for(lambda: text_of(f2) == "3.7209", "F2 to read 3.7209")
    wait_for(lambda: text_of(ratio) == "F2/F1 1.01111413", "F2/F1 to follow the new F2")
    wait_for(lambda: any(t.startswith("object:text-changed") and s == f2.name for t, s in events),
             "a text-changed event from F2")
    wait_for(lambda: any(t == "object:text-caret-moved" and s == f2.name for t, s in events),
             "a caret-moved event from F2")
    wait_for(lambda: any(t.startswith("object:text-changed") and s == ratio.name for t, s in events),
             "a text-changed event from F2/F1")
    if f2.queryText().caretOffset != 6:
        fail(f"caret of F2 at {f2.queryText().caretOffset}, expected 6")

    print("accessibility ok:", len(events), "events seen")


if __name__ == "__main__":
    main()
