#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the built program: each case starts its own Xvfb (on a display Xvfb picks
itself) with the openbox window manager, runs the binary there and drives it with xdotool as a
person would, looking at screenshots taken with ImageMagick's import.

    e2e.py --binary build/avstand CASE
    e2e.py --binary SYSROOT/usr/bin/avstand --emulator "qemu-aarch64 -L SYSROOT" --wait 240 CASE

Every wait is bounded (--wait seconds for anything to appear); a case ends with exit code 0 when
it passed."""

import argparse
import decimal
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

TITLE = "Bereging av avstand til kvistorelle"
CLIENT = (466, 438)
# Where the labels are read by their ink: glyphs on whole pixels (see the file).
FULL_HINTING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "full-hinting.conf")
# Tahoma's text height (ascent plus descent) at its 8 points' pixels at each resolution: the
# window's positions and sizes scale by its ratio to 13.
SCALED_TEXT_HEIGHT = {96: 13, 120: 16, 144: 19, 192: 25}
# The client size at each resolution: each edge of the 466 x 438 layout scaled by the text height
# and rounded (truncated, the width at 120 dpi would be 573).
SCALED_CLIENT = {96: (466, 438), 120: (574, 539), 144: (681, 640), 192: (896, 842)}
WAIT = 30.0  # seconds for anything to appear; generous for the sanitizer build (see --wait)


# What AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer and their kin write when they
# find something.
SANITIZER_REPORT = re.compile(
    r"(ERROR|WARNING): \w*Sanitizer|runtime error:|SUMMARY: \w*Sanitizer")


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def wait_until(predicate, what, timeout=None):
    """Polls predicate until it returns something true, which is returned; for WAIT seconds
    unless told."""
    timeout = WAIT if timeout is None else timeout
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failed(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.02)


# Positions in the window's client area (96 dpi pixels): centres of the entry fields' boxes and
# of the buttons, and the result label boxes.
GROUP2, GROUP3, GROUP1 = (8, 8), (8, 141), (8, 309)


def field_box(group, left, top, left_space):
    """The rectangle (x, y, w, h) of an entry field's framed box: LeftSpace from the field's left,
    83 pixels wide with its frame, the field's full height."""
    return (group[0] + left + left_space, group[1] + top, 83, 25)


def box_inside(box):
    """What a framed box leaves to its text: a pixel in from its sunken frame, which takes two
    pixels at the top and left and one at the bottom and right."""
    x, y, w, h = box
    return (x + 3, y + 3, w - 5, h - 5)


def centre(rect):
    return (rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)


NIO_FREQ = field_box(GROUP2, 3, 19, 80)
NIO_DIA = field_box(GROUP2, 3, 53, 80)
NIO_F1 = field_box(GROUP3, 12, 57, 160)
NIO_F2 = field_box(GROUP3, 12, 91, 160)
NIO_KVADRAT = field_box(GROUP1, 3, 23, 80)
NUMLAB1 = (GROUP3[0] + 289 + 40, GROUP3[1] + 57, 80, 25)
NL_AVSTAND = (GROUP2[0] + 248 + 80, GROUP2[1] + 94, 80, 25)
NL_AVSTAND2 = (GROUP3[0] + 250 + 80, GROUP3[1] + 129, 80, 25)
NL_DIAM = (GROUP1[0] + 249 + 80, GROUP1[1] + 54, 80, 25)
BUTTON1 = (GROUP2[0] + 83, GROUP2[1] + 94, 83, 25)
BUTTON2 = (GROUP1[0] + 83, GROUP1[1] + 54, 83, 25)
BUTTON3 = (GROUP3[0] + 83, GROUP3[1] + 129, 83, 25)
BUTTON4 = (382, 402, 75, 25)
# The note beside nioFreq and nioDia.
NOTE = (GROUP2[0] + 203, GROUP2[1] + 19, 230, 79)

# What the window shows at start, by accessible name as a screen reader reads it: the entry
# fields (caption and unit) and the result labels (caption; value and unit).
START_FIELDS = {
    "Frekvens MHz": "7.100",
    "Tråddiameter mm": "1.4",
    "Impedans ohm": "50.0",
    "Frekvens aktivt element (F1) MHz": "3.680",
    "Frekvens ekstra resonator (F2) MHz": "3.720",
    "Trådareal mm²": "1.5",
}
START_LABELS = {
    "Avstand": ["Avstand 76.1 mm", "Avstand 178.8 mm"],
    "F2/F1": ["F2/F1 1.01086957"],
    "Diameter": ["Diameter 1.4 mm"],
}

NOTE_TEXT = ("Husk at avstanden beregnes på grunnlag av frekvensen for parasittelementet, og ikke "
             "\"det aktive\" elementet som er koblet til fødekabelen!")

# The window's accessible tree at start, as every platform's reader is to find it: each group
# (by its title) with its controls, as (kind, name, reading). A field is named by its caption and
# unit and reads its text; a result label or the note reads its whole line. AT-SPI names a label
# by its caption alone and gives the line as its text; UI Automation, whose readers read a text
# element by its name, names it by the whole line.
WINDOW_TREE = {
    "Fra trådareal til tråddiameter": [
        ("field", "Trådareal mm²", "1.5"),
        ("button", "Beregn!", None),
        ("label", "Diameter", "Diameter 1.4 mm"),
    ],
    "Avstand mellom aktivt element og parasittelementet (Multibåndsantenne)": [
        ("field", "Frekvens MHz", "7.100"),
        ("field", "Tråddiameter mm", "1.4"),
        ("button", "Beregn!", None),
        ("label", "Avstand", "Avstand 76.1 mm"),
        ("label", NOTE_TEXT, NOTE_TEXT),
    ],
    "Avstand mellom aktivt element og parasittelement (øke antennens båndbredde)": [
        ("field", "Impedans ohm", "50.0"),
        ("field", "Frekvens aktivt element (F1) MHz", "3.680"),
        ("field", "Frekvens ekstra resonator (F2) MHz", "3.720"),
        ("button", "Beregn!", None),
        ("label", "Avstand", "Avstand 178.8 mm"),
        ("label", "F2/F1", "F2/F1 1.01086957"),
    ],
}
# Outside the groups, in the window itself.
WINDOW_BUTTONS = ["Avslutt"]


def tree_differences(got_groups, got_buttons):
    """What differs between a tree read from a reader's interface and WINDOW_TREE: got_groups
    maps each group's name to its children as (kind, name, reading); got_buttons names the
    window's own buttons. Order within a group is not held (the reading order is the reader's)."""
    problems = []
    for title, controls in WINDOW_TREE.items():
        # Each group's title is also a label of its own where it is drawn, for a reader's review
        # of the screen line by line.
        want = [("label", title, title)] + controls
        got = got_groups.get(title)
        if got is None:
            problems.append(f"no group {title!r}")
        elif sorted(got, key=repr) != sorted(want, key=repr):
            missing = [c for c in want if c not in got]
            extra = [c for c in got if c not in want]
            problems.append(f"group {title!r}: missing {missing}, not expected {extra}")
    for title in got_groups:
        if title not in WINDOW_TREE:
            problems.append(f"a group not expected: {title!r}")
    if sorted(got_buttons) != sorted(WINDOW_BUTTONS):
        problems.append(f"the window's own buttons are {got_buttons}, not {WINDOW_BUTTONS}")
    return problems


class Image:
    def __init__(self, ppm):
        # Binary PPM: "P6", width, height, maxval, then RGB bytes.
        parts = ppm.split(maxsplit=4)
        check(parts[0] == b"P6" and parts[3] == b"255", "screenshot is not an 8-bit PPM")
        self.width, self.height = int(parts[1]), int(parts[2])
        self.data = parts[4]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def region(self, rect):
        x, y, w, h = rect
        return b"".join(self.data[3 * ((y + r) * self.width + x):3 * ((y + r) * self.width + x + w)]
                        for r in range(h))

    def ink(self, rect):
        """The points of rect whose colour is not its most frequent one, the face: what is drawn
        on it. Counting colours instead would take a bare framed box, with its frame's three
        colours and its face, for one holding text."""
        x, y, w, h = rect
        colours = {(px, py): self.pixel(px, py) for py in range(y, y + h) for px in range(x, x + w)}
        counts = {}
        for c in colours.values():
            counts[c] = counts.get(c, 0) + 1
        face = max(counts, key=counts.get)
        return [p for p, c in colours.items() if c != face]

    def ink_columns(self, rect):
        return {x for x, _ in self.ink(rect)}


class ProgramSession:
    """A display server with the program running in it: the processes a case started, stopped
    in reverse order when it ends, and a scratch folder for their logs. A subclass starts its
    display in _start_display() and sets self.env for the program."""

    def __init__(self, binary, prefix, emulator=()):
        self.binary = binary
        self.emulator = list(emulator)  # the command that runs binary, if it is not this machine's
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        self.procs = []
        self.app = None
        self.watching = False
        self.crash = None

    def __enter__(self):
        try:
            self._start_display()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        problem = self.close()
        if problem and exc_type is None:
            raise Failed(problem)
        if not problem or str(exc) == problem:  # the watcher has told it already
            return
        if issubclass(exc_type, Failed):
            # The program's end is likely why the case failed: both are told.
            raise Failed(f"{exc}; {problem}") from exc
        print(problem, file=sys.stderr)

    def log(self, name):
        return open(os.path.join(self.tmp, name), "w")

    def start_program(self):
        self.app = subprocess.Popen(self.emulator + [self.binary], env=self.env,
                                    stdout=self.log("app.out"), stderr=self.log("app.err"))
        self.procs.append(self.app)
        self.watch_program()

    def program_stderr(self):
        try:
            with open(os.path.join(self.tmp, "app.err"), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def crash_report(self, err):
        """What in the program's stderr tells that it crashed or went wrong, or None. A subclass
        adds what its platform writes when a program crashes."""
        report = SANITIZER_REPORT.search(err)
        return f"the program's stderr holds a sanitizer report ({report.group(0)!r})" if report \
            else None

    def watch_program(self):
        """Ends the case at once, as a failure, when the program crashes or exits with another
        code than 0 while the case goes on: a watcher thread polls it and its stderr, and a
        signal raises Failed in the case's own thread, whatever it is waiting for."""
        if self.watching:
            return
        self.watching = True
        signal.signal(signal.SIGUSR1, self._crashed)

        def watch():
            while self.watching:
                problem = self.crash_report(self.program_stderr())
                rc = self.app.poll()
                if not problem and rc is not None and rc != 0:
                    problem = self.exit_problem(rc)
                if problem:
                    self.crash = problem
                    os.kill(os.getpid(), signal.SIGUSR1)
                    return
                time.sleep(0.05)

        threading.Thread(target=watch, daemon=True).start()

    def _crashed(self, signum, frame):
        if self.watching:
            self.watching = False
            raise Failed(self.crash)

    @staticmethod
    def exit_problem(rc):
        if rc < 0:
            return f"the program died by signal {-rc} ({signal.strsignal(-rc)})"
        return f"the program ended with exit code {rc}"

    def wait_exit(self):
        try:
            return self.app.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failed("the program did not end")

    def close(self):
        """Stops what is still running and removes the scratch folder. Returns what went wrong
        with the program, or None: a death by a signal other than the stop sent here, a non-zero
        exit, or a crash or sanitizer's report on its stderr (one that lets the program go on
        leaves no other trace)."""
        # What the program does from here on is judged below, not by the watcher.
        self.watching = False
        stopped = set()
        # The program first, so that it does not see its display go away.
        first = [self.app] if self.app is not None else []
        for proc in first + self.procs[::-1]:
            if proc.poll() is None:
                proc.terminate()
                stopped.add(proc)
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        problem = None
        if self.app is not None:
            rc = self.app.returncode
            err = self.program_stderr()
            if self.app in stopped and rc in (-signal.SIGTERM, -signal.SIGKILL):
                pass
            elif rc != 0:
                problem = self.exit_problem(rc)
            problem = problem or self.crash_report(err)
            if problem:
                sys.stderr.write(err)
        shutil.rmtree(self.tmp, ignore_errors=True)
        return problem


class Session(ProgramSession):
    """An X server with a window manager, and the program running in it."""

    def __init__(self, binary, extra_env=None, emulator=(), dpi=96):
        super().__init__(binary, "avstand-e2e-", emulator)
        self.extra_env = extra_env or {}
        # The X resources' Xft.dpi, the desktop's resolution Qt reads; the window scales to it.
        self.dpi = dpi
        self.scale = SCALED_TEXT_HEIGHT[dpi] / 13
        self.wid = None

    def _start_display(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-noreset", "-nolisten",
             "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=self.log("xvfb.log"))
        self.procs.append(xvfb)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + WAIT
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_fd], [], [], max(0.0, deadline - time.monotonic()))
            check(ready, "Xvfb did not report its display")
            chunk = os.read(read_fd, 16)
            check(chunk, "Xvfb ended before reporting its display")
            number += chunk
        os.close(read_fd)

        self.env = dict(os.environ)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.update({"DISPLAY": ":" + number.decode().strip(), "QT_QPA_PLATFORM": "xcb"})
        self.env.update(self.extra_env)

        if self.dpi != 96:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {self.dpi}\n".encode(), env=self.env,
                           check=True, timeout=WAIT)
            resources = self.tool("xrdb", "-query")
            check(re.search(rf"^Xft\.dpi:\s*{self.dpi}$", resources, re.M),
                  f"the display's resources do not give {self.dpi} dpi: {resources!r}")
        # The first key XTEST sends makes its device the keyboard's source, and the server
        # tells every client that the keyboard map changed; openbox then drops and retakes its
        # key grabs, and a chord arriving meanwhile (Alt+F4) goes past it. One key sent before
        # any client is up leaves nothing to tell later.
        self.tool("xdotool", "key", "shift")
        self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                           stdout=subprocess.DEVNULL,
                                           stderr=self.log("openbox.log")))
        wait_until(lambda: "window id" in self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                    check_rc=False), "the window manager")

    def tool(self, *args, check_rc=True):
        result = subprocess.run(args, env=self.env, capture_output=True, timeout=WAIT)
        if check_rc and result.returncode != 0:
            raise Failed(f"{' '.join(args)} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")

    def find(self, name):
        """Ids of visible windows whose name is exactly name."""
        out = self.tool("xdotool", "search", "--onlyvisible", "--name", f"^{name}$",
                        check_rc=False)
        return out.split()

    def start(self):
        self.start_program()
        self.wid = wait_until(lambda: self.find(TITLE), "the main window")[0]
        # The first paint has happened once a screenshot shows the start value of F2/F1 drawn
        # in its box.
        inside = tuple(round(v * self.scale) for v in box_inside(NUMLAB1))
        wait_until(lambda: self.shot().ink(inside), "the first paint")
        # Keys go where the window manager has put the focus (its Alt+F4 closes the window it
        # has made active): on a busy machine that comes a moment after the first paint.
        wait_until(lambda: self.active_window() == int(self.wid), "the window to be made active")
        return self.wid

    def active_window(self):
        """The window the window manager has made active, or None."""
        out = self.tool("xprop", "-root", "_NET_ACTIVE_WINDOW", check_rc=False)
        hex_id = out.rsplit("#", 1)[-1].strip()
        return int(hex_id, 16) if hex_id.startswith("0x") else None

    def shot(self, wid=None):
        result = subprocess.run(["import", "-window", wid or self.wid, "-depth", "8", "ppm:-"], env=self.env,
                                capture_output=True, timeout=WAIT)
        check(result.returncode == 0, "import failed: " + result.stderr.decode(errors="replace"))
        return Image(result.stdout)

    def click(self, point, wid=None):
        self.tool("xdotool", "mousemove", "--sync", "--window", wid or self.wid, str(point[0]),
                  str(point[1]), "click", "1")

    def key(self, *keys):
        self.tool("xdotool", "key", "--delay", "20", *keys)

    def type(self, text):
        self.tool("xdotool", "type", "--delay", "20", text)



def window_info(s, wid):
    info = {}
    for line in s.tool("xwininfo", "-id", wid).splitlines():
        key, _, value = line.strip().partition(":")
        info[key] = value.strip()
    return info


def frame_extents(s, wid):
    """left, right, top, bottom of the frame the window manager put around the window."""
    out = s.tool("xprop", "-id", wid, "_NET_FRAME_EXTENTS")
    check("=" in out, "no _NET_FRAME_EXTENTS: " + out)
    return tuple(int(v) for v in out.split("=")[-1].split(","))


def framed_offset(s, wid):
    """How far (dx, dy) the centre of the framed window lies from that of the work area."""
    info = window_info(s, wid)
    left, right, top, bottom = frame_extents(s, wid)
    x = int(info["Absolute upper-left X"]) - left
    y = int(info["Absolute upper-left Y"]) - top
    w = int(info["Width"]) + left + right
    h = int(info["Height"]) + top + bottom
    area = s.tool("xprop", "-root", "_NET_WORKAREA").split("=")[-1].split(",")
    ax, ay, aw, ah = (int(v) for v in area[:4])
    return ((2 * x + w) - (2 * ax + aw)) / 2, ((2 * y + h) - (2 * ay + ah)) / 2


# --- the cases -------------------------------------------------------------------------------


def case_window_appears(s):
    wid = s.start()
    check(s.tool("xdotool", "getwindowname", wid).strip() == TITLE, "caption")
    info = window_info(s, wid)
    check((int(info["Width"]), int(info["Height"])) == CLIENT,
          f"client size {info['Width']}x{info['Height']}")
    # Fixed size and no maximise: the window manager offers neither.
    actions = s.tool("xprop", "-id", wid, "_NET_WM_ALLOWED_ACTIONS")
    check("_NET_WM_ACTION_CLOSE" in actions and "_NET_WM_ACTION_MINIMIZE" in actions, actions)
    check("MAXIMIZE" not in actions and "_NET_WM_ACTION_RESIZE" not in actions, actions)
    # Centred on the screen, within the frame that was unknown when it was placed.
    x, y = int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"])
    cx, cy = x + CLIENT[0] // 2, y + CLIENT[1] // 2
    check(abs(cx - 640) <= 30 and abs(cy - 512) <= 30, f"window centre at {cx},{cy}")
    check("Icon (48 x 48)" in s.tool("xprop", "-id", wid, "_NET_WM_ICON"), "48 x 48 icon")
    shot = s.shot()
    check((shot.width, shot.height) == CLIENT, "screenshot size")


def case_framed_centred(s):
    # The frame, title bar and borders counted, is centred on the work area within 2 pixels.
    wid = s.start()
    left, right, top, bottom = frame_extents(s, wid)
    check(top > bottom, f"the window manager drew no title bar: extents {left, right, top, bottom}")
    offset = [None]

    def centred():
        offset[0] = framed_offset(s, wid)
        return max(abs(d) for d in offset[0]) <= 2

    try:
        wait_until(centred, "the framed window to be centred")
    except Failed:
        raise Failed(f"framed window off the work area's centre by {offset[0]}")
    # And it stays there.
    time.sleep(1.0)
    check(centred(), f"framed window moved off centre, by {offset[0]}")
    print(f"e2e framed_centred: frame extents {left, right, top, bottom}, "
          f"off centre by {offset[0]}")


def luminance(rgb):
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def text_contrast(img, rect):
    """Contrast of the text in rect against its background: the region's most frequent colour
    against the pixel that stands out most from it."""
    x, y, w, h = rect
    pixels = [img.pixel(px, py) for py in range(y, y + h) for px in range(x, x + w)]
    background = max(set(pixels), key=pixels.count)
    ink = max(pixels, key=lambda p: contrast(p, background))
    return contrast(ink, background), ink, background


def case_dark_theme(s):
    # A desktop hands the program a dark palette (here through the qt6ct platform theme and its
    # "darker" scheme): every caption, unit and value, and the note, still reads at 3:1 or more.
    config = os.path.join(s.tmp, "config", "qt6ct")
    os.makedirs(config)
    with open(os.path.join(config, "qt6ct.conf"), "w") as f:
        f.write("[Appearance]\ncustom_palette=true\n"
                "color_scheme_path=/usr/share/qt6ct/colors/darker.conf\nstyle=Fusion\n")
    s.env.update({"XDG_CONFIG_HOME": os.path.join(s.tmp, "config"),
                  "QT_QPA_PLATFORMTHEME": "qt6ct"})
    s.start()
    img = s.shot()
    freq = (GROUP2[0] + 3, GROUP2[1] + 19)
    texts = {
        "nioFreq caption": (freq[0], freq[1], 75, 25),
        "nioFreq unit": (freq[0] + 170, freq[1], 20, 25),
        "NumLab1 caption": (GROUP3[0] + 289, GROUP3[1] + 57, 35, 25),
        "NumLab1 value": (NUMLAB1[0] + 2, NUMLAB1[1] + 2, NUMLAB1[2] - 3, NUMLAB1[3] - 3),
        "nlAvstand2 unit": (GROUP3[0] + 250 + 167, GROUP3[1] + 129, 20, 25),
        "Label2 note": (GROUP2[0] + 203, GROUP2[1] + 19, 230, 75),
    }
    face = img.pixel(2, 2)
    check(luminance(face) < 0.2, f"the window face {face} is not dark: no dark palette reached it")
    for name, rect in texts.items():
        ratio, ink, background = text_contrast(img, rect)
        check(ratio >= 3.0, f"{name}: {ink} on {background} has contrast {ratio:.2f}")
    # The entry boxes keep their given colours.
    check(img.pixel(NIO_FREQ[0] + 5, NIO_FREQ[1] + 12) == (255, 255, 255), "box not white")


def case_typing_changes_drawing(s):
    s.start()
    before = s.shot()
    s.click(centre(NIO_F2))
    s.key("End")
    s.type("5")
    after = wait_until(lambda: (lambda img: img if img.region(NUMLAB1) != before.region(NUMLAB1)
                                else None)(s.shot()), "F2/F1 to be redrawn")
    # The digit brings columns of ink of its own; the caret, which shows now, at most one.
    inside = box_inside(NIO_F2)
    added = len(after.ink_columns(inside)) - len(before.ink_columns(inside))
    check(added >= 3, f"the typed digit is not drawn in F2 ({added} more columns of ink)")
    # Only the field and the ratio changed: the spacing waits for "Beregn!".
    nl_avstand2 = (GROUP3[0] + 250 + 80, GROUP3[1] + 129, 80, 25)
    check(after.region(nl_avstand2) == before.region(nl_avstand2), "spacing changed on a key")


def case_out_of_range_colour(s):
    s.start()
    inside = (NIO_FREQ[0] + 5, NIO_FREQ[1] + 12)  # left of the centred text
    check(s.shot().pixel(*inside) == (255, 255, 255), "box not white at start")
    s.click(centre(NIO_FREQ))
    s.key("End", *["BackSpace"] * 5)
    s.type("2000")
    wait_until(lambda: s.shot().pixel(*inside) == (240, 255, 136),
               "the box of 2000 MHz to turn pale yellow")


def case_error_box(s):
    main = s.start()
    s.click(centre(NIO_F1))
    s.key("End", *["BackSpace"] * 5)  # "3.680" emptied: F1 reads 0
    box = wait_until(lambda: s.find("avstand"), "the error box captioned with the title")[0]
    check(s.tool("xdotool", "getwindowname", box).strip() == "avstand", "box caption")
    transient = s.tool("xprop", "-id", box, "WM_TRANSIENT_FOR")
    check(int(transient.split("#")[-1], 16) == int(main), "box not owned by the main window")
    s.key("Return")
    wait_until(lambda: not s.find("avstand"), "the box to close")

    # The window goes on: the next key into F1 updates F2/F1 and brings no box.
    before = s.shot(main)
    s.type("4")
    wait_until(lambda: s.shot(main).region(NUMLAB1) != before.region(NUMLAB1),
               "F2/F1 to follow the key typed after the box")
    check(not s.find("avstand"), "a second box appeared")
    check(s.app.poll() is None, "the program ended")


def case_avslutt(s):
    s.start()
    s.click(centre(BUTTON4))
    check(s.wait_exit() == 0, f"exit code {s.app.returncode}")


def check_start_view(s):
    """The note is red, and the entry fields of the two spacing groups hold their start texts, as
    the clipboard gets them."""
    shot = s.shot()
    x, y, w, h = NOTE
    red = [p for p in (shot.pixel(px, py) for py in range(y, y + h) for px in range(x, x + w))
           if p[0] > 160 and p[1] < 80 and p[2] < 80]
    check(len(red) > 300, f"the note is not red: {len(red)} red pixels")
    for box, name in ((NIO_FREQ, "Frekvens MHz"), (NIO_DIA, "Tråddiameter mm"),
                      (NIO_F1, "Frekvens aktivt element (F1) MHz"),
                      (NIO_F2, "Frekvens ekstra resonator (F2) MHz")):
        got = field_text(s, box)
        check(got == START_FIELDS[name], f"{name}: start text {got!r}, not {START_FIELDS[name]!r}")


def case_start_view_avslutt(s):
    s.start()
    check_start_view(s)
    s.click(centre(BUTTON4))
    check(s.wait_exit() == 0, f"exit code {s.app.returncode}")


def case_close_button(s):
    wid = s.start()
    extents = s.tool("xprop", "-id", wid, "_NET_FRAME_EXTENTS").split("=")[-1].split(",")
    left, right, top, bottom = (int(v) for v in extents)
    # openbox puts the close button at the right end of the title bar.
    s.click((CLIENT[0] + right - 11, -(top // 2)))
    check(s.wait_exit() == 0, f"exit code {s.app.returncode}")


def case_alt_f4(s):
    s.start()
    s.key("alt+F4")
    check(s.wait_exit() == 0, f"exit code {s.app.returncode}")


# The keys printed with plus, minus, comma and period on each layout, by the keysym of the key
# alone, as the Wayland tests type them (tests/wayland): the decisions must be the same.
LAYOUT_KEYS = {
    "no": ("plus", "minus", "comma", "period"),
    "de": ("plus", "minus", "comma", "period"),
    "us": ("equal", "minus", "comma", "period"),
}


# What the clipboard holds before a field's copy, so that the copy is waited for: a program
# slowed down (under qemu, on a busy machine) may take a moment over Ctrl+C.
CLIPBOARD_MARK = "\x01"


def field_text(s, box, tries=3):
    """An entry field's text as the clipboard gets it: the box dragged over, then Ctrl+C."""
    y = box[1] + box[3] // 2
    for attempt in range(1, tries + 1):
        # xclip stays behind to serve the mark until the field takes the clipboard; it keeps no
        # pipe.
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=CLIPBOARD_MARK.encode(),
                       env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=WAIT)
        # Without --sync, which waits long for a pointer that is already where it is sent.
        s.tool("xdotool", "mousemove", "--window", s.wid, str(box[0] + 3), str(y), "mousedown",
               "1", "mousemove", "--window", s.wid, str(box[0] + box[2] - 3), str(y), "mouseup",
               "1")
        s.key("ctrl+c")
        # Selecting and copying change nothing, so a drag or key lost on the way (Wine hands the
        # window back its focus a moment after a message box has gone) is made again.
        try:
            text = wait_until(
                lambda: (lambda t: (t,) if t != CLIPBOARD_MARK else None)(
                    s.tool("xclip", "-selection", "clipboard", "-o", check_rc=False)),
                "the field's text on the clipboard", WAIT / tries)[0]
            break
        except Failed:
            if attempt == tries:
                raise
    # A click takes the selection away, or the next key would replace it.
    s.tool("xdotool", "mousemove", "--window", s.wid, str(box[0] + 3), str(y), "click", "1")
    return text


def dark(img, rect, threshold=100):
    """The text's ink in rect: pixels dark enough to be black text on a light face, relative to
    the top left of their own bounding box (so that the same text matches wherever it stands)."""
    x0, y0, w, h = rect
    dots = {(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
            if max(img.pixel(x, y)) < threshold}
    if not dots:
        return frozenset()
    left, top = min(x for x, _ in dots), min(y for _, y in dots)
    return frozenset((x - left, y - top) for x, y in dots)


def width(dots):
    return max(x for x, _ in dots) + 1 if dots else 0


def label_text(value, precision):
    """A result label's text: 18 significant digits, then cut at precision with halves away from
    zero."""
    d = decimal.Decimal(format(value, ".17e"))
    q = decimal.Decimal(1).scaleb(-precision)
    r = d.quantize(q, rounding=decimal.ROUND_HALF_UP)
    return format(abs(r) if r == 0 else r, "f")


def selection_shown(img, box):
    """Whether an entry field shows its text selected: drawn in inverted colours, the text's
    ink is a solid block with the letters cut out, where unselected text covers a third of its
    bounding box at most. Any colour of text counts (an out-of-range field's is red)."""
    x0, y0, w, h = text_area(box)
    dots = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
            if min(img.pixel(x, y)) < 160]
    if not dots:
        return False
    xs, ys = [x for x, _ in dots], [y for _, y in dots]
    bw, bh = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
    return bh >= 8 and len(dots) >= 0.6 * bw * bh


def replace_text(s, box, text):
    """Replaces an entry field's whole text by text, typed: the text is selected with the mouse
    and the first key typed replaces it. The keys wait until the selection shows: a window
    manager that takes the press first holds the pointer's events back, not the keyboard's, and
    on a busy machine the first key would reach the control that had the focus before."""
    y = box[1] + box[3] // 2
    s.tool("xdotool", "mousemove", "--window", s.wid, str(box[0] + 3), str(y), "mousedown", "1",
           "mousemove", "--window", s.wid, str(box[0] + box[2] - 3), str(y), "mouseup", "1")
    wait_until(lambda: selection_shown(s.shot(), box), "the field's text selected by the drag")
    s.type(text)
    got = field_text(s, box)
    check(got == text, f"the field holds {got!r}, not {text!r}")


def text_area(box):
    """Where a box's text is drawn: its inside, clear of the frame."""
    x, y, w, h = box
    return (x + 3, y + 3, w - 6, h - 6)


CARET_BLINK_S = 0.5


def check_label_reads(s, label, text, shot=None, field=NIO_KVADRAT):
    """The label shows text (in shot, else now): its ink equals that of text typed into
    nioKvadrat (where field is in the window), which takes the focus."""
    shot = shot or s.shot()
    replace_text(s, field, text)
    # Tab takes the focus, and with it the caret, out of the field: the text's ink then stays as
    # it is for longer than a blink (half a second), where a caret still there would come or go.
    s.key("Tab")

    def steady():
        first = dark(s.shot(), text_area(field))
        time.sleep(CARET_BLINK_S + 0.1)
        ink = dark(s.shot(), text_area(field))
        return ink if ink == first and len(ink) and width(ink) < field[2] - 3 else None

    want = wait_until(steady, "the typed text, without the caret")
    got = dark(shot, text_area(label))
    check(got == want, f"the label at {label[:2]} does not read {text!r} "
          f"({len(got ^ want)} pixels of ink differ)")


def check_layout_keys(s, box, keys, layout):
    """Types into the field with the focus, emptied first: the sign and separator keys (named by
    keys: plus, minus, comma, period on this layout) insert their character with and without
    Shift, and Shift+5 inserts nothing."""
    plus, minus, comma, period = keys
    for shift in ("shift+", ""):
        s.key("End", *["BackSpace"] * 6, shift + plus, shift + "1", shift + comma, "2")
        text = field_text(s, box)
        check(text == "+1,2", f"{layout} {shift or 'unshifted'}: {text!r}, not '+1,2'")
        s.key("End", *["BackSpace"] * 6, shift + minus, shift + period, "shift+5", "5")
        text = field_text(s, box)
        check(text == "-.5", f"{layout} {shift or 'unshifted'}: {text!r}, not '-.5'")


def case_layout_keys(s):
    # The keys printed with a sign or separator insert it with or without Shift, on each layout;
    # Shift+5 inserts nothing.
    s.start()
    box = field_box(GROUP1, 3, 23, 80)  # nioKvadrat
    for layout, (plus, minus, comma, period) in LAYOUT_KEYS.items():
        s.tool("setxkbmap", "-layout", layout)
        s.key("Tab")  # the field takes the focus anew and reads the new layout
        s.click(centre(box))

        def keys_arrive():
            # Keys pressed while the program takes in the new keymap can get lost: a digit that
            # shows tells they arrive again. The field is emptied after it.
            s.key("End", "9")
            text = field_text(s, box)
            if text.endswith("9"):
                s.key("End", *["BackSpace"] * len(text))
                return True
            return False

        wait_until(keys_arrive, f"keys to arrive after the change to {layout}")
        check_layout_keys(s, box, LAYOUT_KEYS[layout], layout)


def check_results(s, at=lambda rect: rect):
    """Each Beregn! computes its result from the fields' numbers, and a key typed into F2 moves
    F2/F1 at once; every result reads exactly, to its last digit. The window shows the start
    values' results from the start, so new numbers go in first, each of which changes the result
    its button shows. at(rect) is where a rectangle of the layout is in the window (a scaled
    window's)."""
    for box, text in ((NIO_FREQ, "14.2"), (NIO_F1, "3.5"), (NIO_F2, "3.85"),
                      (NIO_KVADRAT, "1000")):
        replace_text(s, at(box), text)
    before = s.shot()
    for button, label in ((BUTTON1, NL_AVSTAND), (BUTTON3, NL_AVSTAND2), (BUTTON2, NL_DIAM)):
        s.click(centre(at(button)))
        wait_until(lambda: s.shot().region(at(label)) != before.region(at(label)),
                   f"the result at {label[:2]} to follow its Beregn!")
    results = s.shot()
    # A "5" more in F2, typed over its text selected (the selection shows before the keys go).
    replace_text(s, at(NIO_F2), "3.855")
    wait_until(lambda: s.shot().region(at(NUMLAB1)) != results.region(at(NUMLAB1)),
               "F2/F1 to follow the keys typed into F2")
    ratio = s.shot()
    # 14.2 MHz with 1.4 mm: 55.345 mm; 3.5 and 3.85 MHz at 50 ohm: 264.011 mm; 1000 mm²:
    # 35.682 mm.
    for label, text, shot in ((NL_AVSTAND, "55.3", results), (NL_AVSTAND2, "264.0", results),
                              (NL_DIAM, "35.7", results),
                              (NUMLAB1, label_text(3.855 / 3.5, 8), ratio)):
        check_label_reads(s, at(label), text, shot, field=at(NIO_KVADRAT))


def case_results(s):
    # (Run on another machine's build under its emulator, this checks the reading of numbers and
    # the writing of results there.)
    s.start()
    check_results(s)


def case_scaled(s):
    # At a desktop's 120, 144 or 192 dpi the window grows by Tahoma's text height there (16, 19
    # or 25 against 13 at 96 dpi), each edge rounded. (The fonts' sizes are checked on the
    # offscreen screen, window.dpi*.)
    wid = s.start()
    info = window_info(s, wid)
    want = SCALED_CLIENT[s.dpi]
    check((int(info["Width"]), int(info["Height"])) == want,
          f"scaled client size {info['Width']}x{info['Height']}, not {want[0]}x{want[1]}")


CASES = {
    "window_appears": (case_window_appears, {}),
    "typing_changes_drawing": (case_typing_changes_drawing, {}),
    "out_of_range_colour": (case_out_of_range_colour, {}),
    "error_box": (case_error_box, {}),
    "avslutt": (case_avslutt, {}),
    "start_view_avslutt": (case_start_view_avslutt, {}),
    "close_button": (case_close_button, {}),
    "alt_f4": (case_alt_f4, {}),
    "results": (case_results, {"FONTCONFIG_FILE": FULL_HINTING}),
    "scaled": (case_scaled, {}, 192),
    "scaled_120": (case_scaled, {}, 120),
    "scaled_144": (case_scaled, {}, 144),
    "framed_centred": (case_framed_centred, {}),
    "framed_centred_scaled": (case_framed_centred, {}, 192),
    "dark_theme": (case_dark_theme, {}),
    "layout_keys": (case_layout_keys, {}),
}


def run_case(suite, case, tools, open_session, run):
    """Runs one case of a suite in the session open_session() makes, once the tools it needs are
    found; prints the verdict and returns the exit code."""
    for tool in tools:
        if not shutil.which(tool):
            print(f"{suite}: {tool} is missing (scripts/common/install-deps.sh installs it)",
                  file=sys.stderr)
            return 1
    try:
        with open_session() as session:
            run(session)
    except Failed as e:
        print(f"{suite} {case}: FAILED: {e}", file=sys.stderr)
        return 1
    print(f"{suite} {case}: passed")
    return 0


def main():
    global WAIT
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--emulator", default="",
                        help="the command that runs the binary when it is another machine's")
    parser.add_argument("--wait", type=float, default=WAIT,
                        help="seconds for anything to appear (the program, a window, a paint)")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    WAIT = args.wait
    run, env, *dpi = CASES[args.case]
    emulator = shlex.split(args.emulator)
    return run_case("e2e", args.case,
                    ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import", "xclip",
                     "setxkbmap", "xrdb") + tuple(emulator[:1]),
                    lambda: Session(os.path.abspath(args.binary), env, emulator, *dpi), run)


if __name__ == "__main__":
    sys.exit(main())
