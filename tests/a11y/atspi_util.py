# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the accessibility checks share: finding the program on the AT-SPI bus and reading it."""
import sys
import time

import pyatspi
from gi.repository import GLib

APP_TIMEOUT = 30.0


def fail(msg):
    print("FAIL:", msg, file=sys.stderr)
    sys.exit(1)


def find_app(name):
    deadline = time.monotonic() + APP_TIMEOUT
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    fail(f"no application {name!r} on the accessibility bus")


def walk(node):
    """node and everything under it, less the objects that go away while they are read (a
    browser's page being built)."""
    yield node
    try:
        kids = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return
    for child in kids:
        if child is not None:
            yield from walk(child)


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def by_name(app, name, role):
    found = [n for n in walk(app) if n.name == name and n.getRoleName() == role]
    if not found:
        fail(f"no {role} named {name!r}")
    return found


def pump(seconds):
    """Lets AT-SPI deliver pending events."""
    ctx = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while ctx.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(predicate, what, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump(0.1)
        if predicate():
            return
    fail(f"timed out waiting for {what}")
