#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the built program on Wayland: each case starts its own headless sway,
runs the binary there with Qt's Wayland plugin and drives it through a virtual keyboard and
pointer (wlinput.py), looking at screenshots taken with grim, at sway's window tree and, for
texts, at the program's accessibility tree.

    dbus-run-session -- /usr/bin/python3 wayland_e2e.py --binary build/avstand CASE

sway refuses to run as root; as root it runs as the user nobody, in a runtime directory of its
own, while the program and the tools run as root and reach it by the socket's path. Every wait is
bounded; a case ends with exit code 0 when it passed."""

import argparse
import glob
import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

import wlinput  # noqa: E402
from e2e import (BUTTON4, CLIENT, GROUP1, GROUP2, GROUP3, NIO_F2, NUMLAB1, TITLE,  # noqa: E402
                 START_FIELDS, START_LABELS, WAIT, Failed, Image, ProgramSession, box_inside,
                 centre, check, field_box, run_case, wait_until)

OUTPUT = (1280, 1024)

NIO_DIA = field_box(GROUP2, 3, 53, 80)
NIO_KVADRAT = field_box(GROUP1, 3, 23, 80)
# The boxes of the result labels: LeftSpace from the label's left, 80 pixels wide.
NL_AVSTAND = (GROUP2[0] + 248 + 80, GROUP2[1] + 94, 80, 25)
NL_AVSTAND2 = (GROUP3[0] + 250 + 80, GROUP3[1] + 129, 80, 25)
NL_DIAM = (GROUP1[0] + 249 + 80, GROUP1[1] + 54, 80, 25)
BUTTONS = {
    "Button1": (GROUP2[0] + 83, GROUP2[1] + 94, 83, 25),
    "Button2": (GROUP1[0] + 83, GROUP1[1] + 54, 83, 25),
    "Button3": (GROUP3[0] + 83, GROUP3[1] + 129, 83, 25),
    "Button4": BUTTON4,
}


def walk_tree(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk_tree(child)


class Accessible:
    """The program as a screen reader sees it, over the session's AT-SPI bus."""

    def __init__(self):
        import pyatspi
        self.pyatspi = pyatspi

        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "avstand":
                    return app
            return None

        self.app = wait_until(find, "the program on the accessibility bus")

    def _walk(self, node):
        yield node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from self._walk(child)

    def texts(self, name, role):
        out = []
        for node in self._walk(self.app):
            if node.name == name and node.getRoleName() == role:
                t = node.queryText()
                out.append(t.getText(0, t.characterCount))
        return out

    def focused_button(self):
        """Which button has the focus, known by its group (the three "Beregn!" share a name)."""
        groups = {"Fra trådareal til tråddiameter": "Button2",
                  "Avstand mellom aktivt element og parasittelementet (Multibåndsantenne)":
                  "Button1",
                  "Avstand mellom aktivt element og parasittelement (øke antennens båndbredde)":
                  "Button3"}
        for node in self._walk(self.app):
            if node.getRoleName() == "push button" and node.getState().contains(
                    self.pyatspi.STATE_FOCUSED):
                return "Button4" if node.name == "Avslutt" else groups.get(node.parent.name)
        return None

    def field(self, name):
        """The text of the one field named name; None while the tree does not show exactly one
        (a slow build may not have published it yet), so that callers wait for it."""
        texts = self.texts(name, "text")
        return texts[0] if len(texts) == 1 else None


class Session(ProgramSession):
    """A headless sway with a keyboard and a pointer, and the program running in it."""

    def __init__(self, binary, layout="us"):
        super().__init__(binary, "avstand-wl-")
        self.layout = layout
        self.input = None
        self.origin = None
        self.sway_dir = None

    def _start_display(self):
        self._start_sway()
        self._start_atspi()
        self.input = wlinput.Input(self.socket, self.layout)

    def _start_sway(self):
        # sway's runtime directory belongs to the user it runs as, mode 0700.
        self.sway_dir = tempfile.mkdtemp(prefix="avstand-sway-")
        with open(os.path.join(self.sway_dir, "config"), "w") as f:
            f.write("xwayland disable\n"
                    f"output HEADLESS-1 resolution {OUTPUT[0]}x{OUTPUT[1]} position 0 0\n")
        command = ["sway", "-c", os.path.join(self.sway_dir, "config")]
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": self.sway_dir,
               "HOME": self.sway_dir, "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
               "WLR_RENDERER": "pixman"}
        if os.geteuid() == 0:
            user = pwd.getpwnam("nobody")
            for path in (self.sway_dir, os.path.join(self.sway_dir, "config")):
                os.chown(path, user.pw_uid, user.pw_gid)
            command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                       "--clear-groups", "--"] + command
        log = self.log("sway.log")
        self.procs.append(subprocess.Popen(command, env=env, stdout=log, stderr=log))

        def sockets():
            ipc = glob.glob(os.path.join(self.sway_dir, "sway-ipc.*.sock"))
            wl = [p for p in glob.glob(os.path.join(self.sway_dir, "wayland-*"))
                  if not p.endswith(".lock")]
            check(self.procs[0].poll() is None, "sway ended: " + self.sway_log())
            return (ipc[0], wl[0]) if ipc and wl else None

        ipc, self.socket = wait_until(sockets, "sway's sockets")
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_SOCKET"):
            self.env.pop(name, None)
        self.env.update({"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": self.socket,
                         "SWAYSOCK": ipc, "QT_QPA_PLATFORM": "wayland",
                         "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        wait_until(lambda: subprocess.run(["swaymsg", "-t", "get_version"], env=self.env,
                                          capture_output=True, timeout=WAIT).returncode == 0,
                   "sway's IPC")

    def _start_atspi(self):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            return
        self.procs.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher",
                                            "--launch-immediately"], env=self.env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

    def sway_log(self):
        try:
            return open(os.path.join(self.tmp, "sway.log")).read()[-2000:]
        except OSError:
            return ""

    def tree_window(self):
        tree = json.loads(subprocess.run(["swaymsg", "-t", "get_tree"], env=self.env,
                                         capture_output=True, timeout=WAIT).stdout or b"{}")
        for node in walk_tree(tree):
            if node.get("pid") == self.app.pid:
                return node
        return None

    def start(self):
        self.start_program()
        self.park_pointer()

        def placed_and_painted():
            # sway may map the window before it places it: take the place it has once painted.
            check(self.app.poll() is None, "the program ended")
            node = self.tree_window()
            if not node:
                return None
            rect, inner = node["rect"], node["window_rect"]
            self.origin = (rect["x"] + inner["x"], rect["y"] + inner["y"])
            return node if self.shot().ink(box_inside(NUMLAB1)) else None

        node = wait_until(placed_and_painted, "the main window and its first paint")
        return node

    def shot(self):
        geometry = f"{self.origin[0]},{self.origin[1]} {CLIENT[0]}x{CLIENT[1]}"
        result = subprocess.run(["grim", "-t", "ppm", "-g", geometry, "-"], env=self.env,
                                capture_output=True, timeout=WAIT)
        check(result.returncode == 0, "grim failed: " + result.stderr.decode(errors="replace"))
        return Image(result.stdout)

    def click(self, point):
        self.input.click(self.origin[0] + point[0], self.origin[1] + point[1], OUTPUT)
        self.park_pointer()

    def park_pointer(self):
        # Off the window, so that neither its picture nor a hover look gets into screenshots.
        self.input.move(OUTPUT[0] - 1, OUTPUT[1] - 1, OUTPUT)

    def key(self, *keys):
        self.input.key(*keys)

    def close(self):
        if self.input is not None:
            self.input.close()
        problem = super().close()
        if self.sway_dir:
            shutil.rmtree(self.sway_dir, ignore_errors=True)
        return problem


def focused_button(image):
    """The button showing the focus frame: the only one with the highlight's blue in it."""
    blue = {}
    for name, rect in BUTTONS.items():
        data = image.region(rect)
        blue[name] = sum(1 for i in range(0, len(data), 3) if data[i + 2] > data[i] + 50)
    shown = [name for name, n in blue.items() if n > 40]
    return shown[0] if len(shown) == 1 and all(blue[n] < 5 for n in blue if n not in shown) else None


def wait_focus(s, name):
    """Waits until the focus frame shows on the button name."""
    wait_until(lambda: focused_button(s.shot()) == name, f"the focus frame on {name}")


def wait_text(a11y, field, text):
    wait_until(lambda: a11y.field(field) == text, f"{field!r} to read {text!r}")


# --- the cases -------------------------------------------------------------------------------


def case_window_appears(s):
    node = s.start()
    check(node["name"] == TITLE, f"caption {node['name']!r}")
    size = (node["window_rect"]["width"], node["window_rect"]["height"])
    check(size == CLIENT, f"client size {size[0]}x{size[1]}")
    # sway floats a window whose minimum and maximum sizes agree: the fixed border.
    check(node["type"] == "floating_con", f"a {node['type']}, not a fixed-size window")
    shot = s.shot()
    check((shot.width, shot.height) == CLIENT, "screenshot size")
    for rect in (NL_AVSTAND, NUMLAB1, NL_AVSTAND2, NL_DIAM, NIO_DIA, NIO_F2, NIO_KVADRAT):
        check(shot.ink(box_inside(rect)), f"nothing drawn in the box at {rect[:2]}")
    a11y = Accessible()
    # The first focus comes without a key, so the style shows no frame for it yet.
    wait_until(lambda: a11y.focused_button() == "Button2", "the focus on Button2")
    for name, text in START_FIELDS.items():
        wait_text(a11y, name, text)
    for name, texts in START_LABELS.items():
        got = a11y.texts(name, "label")
        check(got == texts, f"label {name!r} reads {got}, expected {texts}")


def case_tab_order(s):
    s.start()
    wait_until(lambda: Accessible().focused_button() == "Button2", "the focus on Button2")
    for name in ("Button1", "Button3", "Button4", "Button2"):
        s.key("Tab")
        wait_focus(s, name)
    for name in ("Button4", "Button3"):
        s.key("shift+Tab")
        wait_focus(s, name)


def case_space_enter(s):
    s.start()
    a11y = Accessible()
    # A new area, then Tab from the field to its group's button and Space on it.
    before = s.shot()
    s.click(centre(NIO_KVADRAT))
    s.key("End", *["BackSpace"] * 3, "3")
    wait_text(a11y, "Trådareal mm²", "3")
    check(a11y.texts("Diameter", "label") == ["Diameter 1.4 mm"], "the diameter changed on a key")
    s.key("Tab")
    wait_focus(s, "Button2")
    s.key("space")
    wait_until(lambda: a11y.texts("Diameter", "label") == ["Diameter 2.0 mm"], "the diameter of 3 mm²")
    wait_until(lambda: s.shot().region(NL_DIAM) != before.region(NL_DIAM), "nlDiam to be redrawn")
    # A new wire diameter, then Tab to the multiband group's button and Enter on it.
    s.click(centre(NIO_DIA))
    s.key("End", *["BackSpace"] * 3, "2")
    wait_text(a11y, "Tråddiameter mm", "2")
    s.key("Tab")
    wait_focus(s, "Button1")
    s.key("Return")
    wait_until(lambda: a11y.texts("Avstand", "label")[0] != "Avstand 76.1 mm",
               "the multiband spacing to follow the new diameter")
    wait_until(lambda: s.shot().region(NL_AVSTAND) != before.region(NL_AVSTAND),
               "nlAvstand to be redrawn")
    check(a11y.texts("Avstand", "label")[1] == "Avstand 178.8 mm", "the bandwidth spacing changed")


def case_avslutt(s):
    s.start()
    s.click(centre(BUTTON4))
    check(s.wait_exit() == 0, f"exit code {s.app.returncode}")


def case_avslutt_keys(s):
    s.start()
    wait_until(lambda: Accessible().focused_button() == "Button2", "the focus on Button2")
    s.key("Tab", "Tab", "Tab")
    wait_focus(s, "Button4")
    s.key("Return")
    check(s.wait_exit() == 0, f"exit code {s.app.returncode}")


# The physical keys that carry plus, minus, comma and period on each layout; the last keymap
# holds two layouts, the second one active.
LAYOUT_KEYS = [
    ("no", 0, ("minus", "slash", "comma", "period")),
    ("de", 0, ("bracketright", "slash", "comma", "period")),
    ("us", 0, ("equal", "minus", "comma", "period")),
    ("us,no", 1, ("minus", "slash", "comma", "period")),
]


def case_layout_keys(s):
    # The keys printed with a sign or separator insert it with or without Shift, on each layout,
    # also after the layout changed under the running program; Shift+5 inserts nothing.
    s.start()
    a11y = Accessible()
    s.click(centre(NIO_KVADRAT))
    for layout, group, (plus, minus, comma, period) in LAYOUT_KEYS:
        s.input.set_layout(layout, group)
        for shift in ("shift+", ""):
            s.key("End", *["BackSpace"] * 5, shift + plus, shift + "1", shift + comma, "2")
            wait_text(a11y, "Trådareal mm²", "+1,2")
            s.key(*["BackSpace"] * 4, shift + minus, shift + period, "shift+5", "5")
            wait_text(a11y, "Trådareal mm²", "-.5")
    # The keymap's hold on the display connection ends cleanly with the program.
    s.click(centre(BUTTON4))
    check(s.wait_exit() == 0, f"exit code {s.app.returncode}")


CASES = {
    "window_appears": case_window_appears,
    "tab_order": case_tab_order,
    "space_enter": case_space_enter,
    "avslutt": case_avslutt,
    "avslutt_keys": case_avslutt_keys,
    "layout_keys": case_layout_keys,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    return run_case("wayland e2e", args.case, ("sway", "swaymsg", "grim"),
                    lambda: Session(os.path.abspath(args.binary)), CASES[args.case])


if __name__ == "__main__":
    sys.exit(main())
