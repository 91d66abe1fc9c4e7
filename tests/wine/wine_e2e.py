#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the Windows program under Wine: each case starts its own Xvfb with the
openbox window manager and runs avstand.exe there through Wine, in the one Wine prefix of the
run (WINEPREFIX, made by scripts/windows/test-windows.sh), driving it with xdotool and reading
screenshots.

    wine_e2e.py --folder <unpacked zip> --installer <installer.exe> --gdi-ink <gdi_ink.exe>
                [--uia-standin <uiautomationcore.dll> --uia-probe <uia_probe.exe>] CASE

A result label's value is read from the screen by comparing its ink with that of the same text
typed into an entry field, whose text the clipboard confirms: the same font draws both. Whether
that font is Tahoma, gdi_ink.exe tells by drawing the same text with GDI. The uia case reads what
the program's UI Automation provider hands a screen reader, recorded by a stand-in for
uiautomationcore.dll (uia_standin.cpp) in a copy of the prefix. Every wait is bounded; a case
ends with exit code 0 when it passed."""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e import (BUTTON2, BUTTON3, BUTTON4, CLIENT, CLIPBOARD_MARK, GROUP1,  # noqa: E402
                 GROUP2, GROUP3, LAYOUT_KEYS, NIO_F1, NIO_F2, NIO_FREQ, NIO_KVADRAT,
                 NL_AVSTAND, NL_AVSTAND2, NL_DIAM, NUMLAB1, TITLE, WAIT, WINDOW_TREE, Session,
                 centre,
                 check, check_label_reads, check_layout_keys, check_results,
                 check_start_view, dark,
                 field_text, label_text, replace_text, run_case, tree_differences,
                 wait_until, width, window_info)

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WINE_RUN = os.path.join(ROOT, "scripts", "windows", "wine-run.sh")
WINESERVER = "/usr/lib/wine/wineserver"

BOX_CAPTION = "Avstand"  # the executable's name, avstand.exe, as the application title


# What Wine writes to a program's stderr when an exception is not handled: its own line, then
# the debugger's report (with the crash dialog off). The program then ends with exit code 0.
WINE_CRASH = re.compile(r"wine: Unhandled (.+?) at address|Unhandled exception: ([^\n]+)")
# Wine names the common exceptions instead of giving their codes.
EXCEPTION_CODES = {
    "page fault": 0xC0000005,
    "illegal instruction": 0xC000001D,
    "divide by zero": 0xC0000094,
    "privileged instruction": 0xC0000096,
    "stack overflow": 0xC00000FD,
    "breakpoint": 0x80000003,
}


def wine_crash(err):
    """The exception code and Wine's words for an unhandled exception in err, or None."""
    m = WINE_CRASH.search(err)
    if not m:
        return None
    words = m.group(1) or m.group(2)
    code = re.search(r"exception (?:code )?0x([0-9a-fA-F]{8})", words)
    if code:
        return int(code.group(1), 16), words
    for name, value in EXCEPTION_CODES.items():
        if name in words:
            return value, words
    return None, words


class WineSession(Session):
    """An X server with openbox, and a Windows program running in it under Wine, in the run's
    prefix or in its copy set to another display resolution (dpi)."""

    def __init__(self, binary, dpi=96, uia=None):
        super().__init__(binary)
        self.dpi = dpi
        # The stand-in for uiautomationcore.dll the program is to load, or None.
        self.uia = uia
        self.uia_log = None

    def _start_display(self):
        super()._start_display()
        # The Windows Qt would look for the X11 platform plugin this names.
        self.env.pop("QT_QPA_PLATFORM", None)
        check("WINEPREFIX" in self.env, "no WINEPREFIX: run the cases through scripts/windows/test-windows.sh")
        if self.dpi != 96:
            self.env["WINEPREFIX"] += f"-{self.dpi}"
            check(os.path.isdir(self.env["WINEPREFIX"]), f"no prefix at {self.dpi} dpi: "
                  "run the cases through scripts/windows/test-windows.sh")
        if self.uia:
            # The run's prefix copied for this case: the stand-in takes the place of Wine's own
            # library in its system folder, where Qt looks for it, and only the program is told
            # to take the file there instead of Wine's builtin one.
            self.env["WINEPREFIX"] += "-uia"
            system = os.path.join(self.env["WINEPREFIX"], "drive_c", "windows", "system32")
            check(os.path.isdir(system), "no prefix for the uia case: "
                  "run the cases through scripts/windows/test-windows.sh")
            shutil.copyfile(self.uia, os.path.join(system, "uiautomationcore.dll"))
            self.uia_log = os.path.join(self.tmp, "uia.jsonl")
            self.env["AVSTAND_UIA_LOG"] = "Z:" + self.uia_log.replace("/", "\\")

    def start_program(self):
        env = dict(self.env)
        if self.uia:
            env["WINEDLLOVERRIDES"] = "mscoree,mshtml=;uiautomationcore=n"
        self.app = subprocess.Popen([WINE_RUN, self.binary], env=env,
                                    stdout=self.log("app.out"), stderr=self.log("app.err"))
        self.procs.append(self.app)
        self.watch_program()

    def crash_report(self, err):
        crash = wine_crash(err)
        if crash:
            code, words = crash
            return (f"the program crashed: exception {code:#010x} ({words})" if code is not None
                    else f"the program crashed: {words}")
        return super().crash_report(err)

    def wine(self, *args):
        """Runs a Windows command to its end; returns its exit code."""
        return subprocess.run([WINE_RUN, *args], env=self.env, capture_output=True,
                              timeout=120).returncode

    def close(self):
        problem = super().close()
        # Wine's desktop process belongs to this case's X server: the next case starts anew.
        for flag in ("-k", "-w"):
            subprocess.run([WINESERVER, flag], env=self.env, capture_output=True, timeout=WAIT)
        return problem


def glyphs(rows):
    """Ink as a tuple of rows ("#" and "."), its blank columns dropped: the glyphs' shapes with
    the spacing between them left out."""
    if not rows:
        return ()
    keep = [x for x in range(len(rows[0])) if any(r[x] == "#" for r in rows)]
    return tuple("".join(r[x] for x in keep) for r in rows)


def same_glyphs(a, b):
    """Glyphs the same, on one baseline: Qt's glyph cache may lose a glyph's topmost row under
    Wine, so up to two pixels may differ; another face differs in whole columns."""
    if not a or not b or len(a[0]) != len(b[0]):
        return False
    h = max(len(a), len(b))
    a = ("." * len(a[0]),) * (h - len(a)) + tuple(a)
    b = ("." * len(b[0]),) * (h - len(b)) + tuple(b)
    return sum(p != q for ra, rb in zip(a, b) for p, q in zip(ra, rb)) <= 2


def ink_rows(dots):
    w, h = width(dots), max(y for _, y in dots) + 1 if dots else 0
    return ["".join("#" if (x, y) in dots else "." for x in range(w)) for y in range(h)]


def gdi_inks(s, face, px, texts):
    """Each text's ink as GDI itself draws it in face at px pixels (rows of "#" and "."), and the
    face GDI took."""
    out = subprocess.run([WINE_RUN, s.gdi_ink, face, str(px), *texts], env=s.env,
                         capture_output=True, text=True, timeout=WAIT).stdout.replace("\r", "")
    face_taken, _, rest = out.partition("\n")
    blocks = [b.split("\n") for b in rest.split("\n\n")][:len(texts)]
    check(len(blocks) == len(texts), f"gdi_ink drew {len(blocks)} of {len(texts)} texts")
    return blocks, face_taken


def check_tahoma_glyphs(s):
    """The texts are Tahoma's: each glyph of a button's caption, and of a caption, a unit and a
    value of the numeric controls, is the one GDI draws in Tahoma, where a substitute face's
    differ. Only the glyphs are compared, not the spaces between them."""
    shot = s.shot()
    wanted = dict(WINDOW_TEXTS)
    texts = ("Avslutt", "Beregn!", "Frekvens", "MHz", "7.100")
    inks, face = gdi_inks(s, "Tahoma", 11, texts)
    check(face == "Tahoma", f"Wine has no Tahoma: GDI took {face!r}")
    for text, rows in zip(texts, inks):
        want = glyphs([r for r in rows if r])
        got = glyphs(ink_rows(dark(shot, wanted[text])))
        check(same_glyphs(got, want), f"'{text}' is not drawn in Tahoma:\n" + "\n".join(got) +
              "\nTahoma:\n" + "\n".join(want))


# Tahoma's text height (ascent plus descent) at the window font's size at each resolution:
# positions and sizes scale by its ratio to 13.
TEXT_HEIGHT = {96: 13, 120: 16, 144: 19}


def muldiv(x, m, d):
    """x * m / d, halves rounded up, as Windows' MulDiv rounds positive numbers."""
    return (x * m + d // 2) // d


def font_pixels(dpi):
    """The window font's 8 points in pixels at a resolution: 11 at 96 dpi, 13 at 120, 16 at
    144."""
    return muldiv(8, dpi, 72)


# Each text of the window (the red note and the raised "2" aside) and a rectangle of the client
# area, at 96 dpi, that holds its ink and no other ink: left of a control's box for its caption
# (from its group's edge or the control before it: a field grows to the left for a caption
# wider than its room, as F2's does under Wine, whose Tahoma is wider than FreeType's), inside
# the box for its value, right of it for its unit; inside a button; a group's top edge for its
# title. A text cut anywhere is narrower than GDI's drawing of it.
def _control_texts(group, left, top, left_space, box_width, caption, value, unit, from_x=2,
                   unit_room=40):
    gx, gy = group
    box = gx + left + left_space
    y = gy + top
    texts = [(caption, (gx + from_x, y, box - gx - from_x, 25)),
             (value, (box + 3, y + 3, box_width - 5, 20))]
    if unit:
        texts.append((unit, (box + box_width, y, unit_room, 25)))
    return texts


def button_text(rect):
    """Where a button's caption is: inside its edges and its focus frame."""
    x, y, w, h = rect
    return (x + 5, y + 5, w - 10, h - 10)


WINDOW_TEXTS = [
    ("Avstand mellom aktivt element og parasittelementet (Multibåndsantenne)",
     (GROUP2[0] + 2, GROUP2[1], 445, 14)),
    *_control_texts(GROUP2, 3, 19, 80, 83, "Frekvens", "7.100", "MHz"),
    *_control_texts(GROUP2, 3, 53, 80, 83, "Tråddiameter", "1.4", "mm"),
    ("Beregn!", button_text((GROUP2[0] + 83, GROUP2[1] + 94, 83, 25))),
    *_control_texts(GROUP2, 248, 94, 80, 80, "Avstand", "76.1", "mm", from_x=168),
    ("Avstand mellom aktivt element og parasittelement (øke antennens båndbredde)",
     (GROUP3[0] + 2, GROUP3[1], 445, 14)),
    *_control_texts(GROUP3, 93, 23, 80, 83, "Impedans", "50.0", "ohm", unit_room=30),
    *_control_texts(GROUP3, 12, 57, 160, 83, "Frekvens aktivt element (F1)", "3.680", "MHz",
                    unit_room=33),
    *_control_texts(GROUP3, 289, 57, 40, 80, "F2/F1", "1.01086957", None, from_x=285),
    *_control_texts(GROUP3, 12, 91, 160, 83, "Frekvens ekstra resonator (F2)", "3.720", "MHz",
                    unit_room=33),
    ("Beregn!", button_text((GROUP3[0] + 83, GROUP3[1] + 129, 83, 25))),
    *_control_texts(GROUP3, 250, 129, 80, 80, "Avstand", "178.8", "mm", from_x=168),
    ("Fra trådareal til tråddiameter", (GROUP1[0] + 2, GROUP1[1], 445, 14)),
    # The area's unit shares its rows with the raised "2": only the caption and the value.
    *_control_texts(GROUP1, 3, 23, 80, 83, "Trådareal", "1.5", None),
    ("Beregn!", button_text((GROUP1[0] + 83, GROUP1[1] + 54, 83, 25))),
    *_control_texts(GROUP1, 249, 54, 80, 80, "Diameter", "1.4", "mm", from_x=168),
    ("Avslutt", button_text(BUTTON4)),
]


def scaled(rect, dpi):
    """A rectangle of the layout at 96 dpi where the window puts it at dpi: each edge scaled by
    the text height, to the nearest pixel."""
    m = TEXT_HEIGHT[dpi]
    x, y, w, h = rect
    left, top = muldiv(x, m, 13), muldiv(y, m, 13)
    return (left, top, muldiv(x + w, m, 13) - left, muldiv(y + h, m, 13) - top)


def ink_span(img, rect):
    """Left and right end (in the image) of the dark ink in rect, or None."""
    x0, y0, w, h = rect
    columns = [x for x in range(x0, x0 + w)
               if any(max(img.pixel(x, y)) < 100 for y in range(y0, y0 + h))]
    return (columns[0], columns[-1]) if columns else None


def check_texts_as_gdi_draws(s):
    """Every text's ink is as wide as GDI draws the same string in Tahoma at the window font's
    size at the session's resolution, within a pixel, and lies inside its rectangle: so no glyph
    of it is cut, nor two pixels of one, the font is not a pixel off, and it is Tahoma (a
    substitute's ink is wider by far). Returns the widths, for the log."""
    shot = s.shot()
    px = font_pixels(s.dpi)
    texts = [t for t, _ in WINDOW_TEXTS]
    inks, face = gdi_inks(s, "Tahoma", px, texts)
    check(face == "Tahoma", f"Wine has no Tahoma: GDI took {face!r}")
    widths = []
    problems = []
    for (text, rect), rows in zip(WINDOW_TEXTS, inks):
        r = scaled(rect, s.dpi)
        span = ink_span(shot, r)
        if span is None:
            problems.append(f"{text!r}: no ink in {r}")
            continue
        got, want = span[1] - span[0] + 1, len(rows[0])
        widths.append((text, got, want))
        if span[0] == r[0] or span[1] == r[0] + r[2] - 1:
            problems.append(f"{text!r}: ink reaches the edge of {r}, {span}")
        if abs(got - want) > 1:
            problems.append(f"{text!r}: {got} px of ink, GDI draws {want}")
    check(not problems, "texts not as GDI draws them at %d px:\n  " % px + "\n  ".join(problems))
    return widths


# --- the cases -------------------------------------------------------------------------------


def case_window(s):
    wid = s.start()
    check(s.tool("xdotool", "getwindowname", wid).strip() == TITLE, "caption")
    info = {}
    for line in s.tool("xwininfo", "-id", wid).splitlines():
        key, _, value = line.strip().partition(":")
        info[key] = value.strip()
    check((int(info["Width"]), int(info["Height"])) == CLIENT,
          f"client size {info['Width']}x{info['Height']}")
    check_tahoma_glyphs(s)
    # And they are spaced as Windows spaces them: each text's ink is as wide as GDI's drawing of
    # it, so nothing is cut and nothing spread out.
    for text, got, want in check_texts_as_gdi_draws(s):
        print(f"  {got:4d} px, GDI {want:4d} px: {text}")


def case_scaled(s):
    # At 125 % and 150 % display scaling (the prefix's LogPixels) the window opens scaled: the
    # fonts by the resolution (8 points are 13 and 16 pixels), the client area and every control
    # by the text height (16 and 19 against 13: 574 x 539 and 681 x 640); its texts are as wide
    # as GDI's Tahoma at the scaled size and none is cut, every result reads exactly after its
    # Beregn! and F2/F1 after a key, and Avslutt ends it with 0.
    wid = s.start()
    info = window_info(s, wid)
    size = (int(info["Width"]), int(info["Height"]))
    want = (muldiv(CLIENT[0], TEXT_HEIGHT[s.dpi], 13), muldiv(CLIENT[1], TEXT_HEIGHT[s.dpi], 13))
    check(size == want, f"client size {size[0]}x{size[1]} at {s.dpi} dpi, not {want[0]}x{want[1]}")
    for text, got, w in check_texts_as_gdi_draws(s):
        print(f"  {got:4d} px, GDI {w:4d} px: {text}")
    check_results(s, lambda rect: scaled(rect, s.dpi))
    s.click(centre(scaled(BUTTON4, s.dpi)))
    check(s.wait_exit() == 0, f"exit code {s.app.returncode}")


def case_start_values(s):
    s.start()
    check_start_view(s)
    for label, text in ((NL_DIAM, "1.4"), (NL_AVSTAND, "76.1"), (NL_AVSTAND2, "178.8"),
                        (NUMLAB1, "1.01086957")):
        check_label_reads(s, label, text)


def case_typing(s):
    # Each key typed into F2 is drawn there at once, and F2/F1 follows it.
    s.start()
    s.click(centre(NIO_F2))
    s.key("End")
    f2 = "3.720"
    for digit in "597":
        before = s.shot()
        s.type(digit)
        f2 += digit
        wait_until(lambda: s.shot().region(NUMLAB1) != before.region(NUMLAB1),
                   f"F2/F1 to follow the {digit}")
    check(field_text(s, NIO_F2) == f2, "F2's text")
    check_label_reads(s, NUMLAB1, label_text(float(f2) / 3.68, 8))


def case_layout_keys(s):
    # On a Norwegian keyboard the keys printed with a sign or separator insert it with or
    # without Shift; Shift+5 inserts nothing. Wine reads the layout when the program starts.
    s.tool("setxkbmap", "-layout", "no")
    s.start()
    s.click(centre(NIO_KVADRAT))
    check_layout_keys(s, NIO_KVADRAT, LAYOUT_KEYS["no"], "no")


def case_error_box(s):
    # F1 1 and F2 100: Beregn! writes the new ratio, then fails with an overflow in a box
    # captioned with the application title; after it the window goes on.
    main = s.start()
    replace_text(s, NIO_F1, "1")
    replace_text(s, NIO_F2, "100")
    before = s.shot()
    s.click(centre(BUTTON3))
    box = wait_until(lambda: s.find(BOX_CAPTION), "the error box")[0]
    s.tool("xdotool", "windowactivate", "--sync", box)
    # A mark first, so that what is read is the box's, not what the clipboard held before (the
    # fields' texts, read through it).
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=CLIPBOARD_MARK.encode(),
                   env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=WAIT)
    s.key("ctrl+c")  # a message box hands its caption and text to the clipboard
    copied = wait_until(
        lambda: (lambda t: t if t and t != CLIPBOARD_MARK else None)(
            s.tool("xclip", "-o", "-selection", "clipboard", check_rc=False)),
        "the box's text on the clipboard")
    check("Floating point overflow." in copied, f"box text: {copied!r}")
    s.key("Return")
    wait_until(lambda: not s.find(BOX_CAPTION), "the box to close")
    after = s.shot(main)
    check(after.region(NL_AVSTAND2) == before.region(NL_AVSTAND2), "the old spacing stays")
    check_label_reads(s, NUMLAB1, "100.00000000")
    # The window carries on: Beregn! with sound frequencies computes the spacing, which only
    # Beregn! writes (the ratio follows every key).
    replace_text(s, NIO_F1, "3.5")
    replace_text(s, NIO_F2, "3.85")
    before = s.shot()
    s.click(centre(BUTTON3))
    wait_until(lambda: s.shot().region(NL_AVSTAND2) != before.region(NL_AVSTAND2),
               "the spacing to be written")
    check_label_reads(s, NL_AVSTAND2, "264.0")
    check(not s.find(BOX_CAPTION) and s.app.poll() is None, "the window did not carry on")


def shot_when_changed(s, before, rect, what):
    """The first screenshot in which rect differs from before."""
    return wait_until(lambda: (lambda shot: shot if shot.region(rect) != before.region(rect)
                               else None)(s.shot()), what)


def case_tab_order(s):
    # Tab visits Button2, Button1, Button3, Button4: Space on each shows which one has the
    # focus, by the result it recalculates, and last by the program ending.
    s.start()
    replace_text(s, NIO_KVADRAT, "1000")
    replace_text(s, NIO_FREQ, "14.2")
    replace_text(s, NIO_F2, "3.85")
    replace_text(s, NIO_F1, "3.5")
    s.click(centre(BUTTON2))  # the first tab stop, clicked
    # Each shot once the result the key recalculates has been drawn anew.
    start = s.shot()
    s.key("Tab", "space")
    first = shot_when_changed(s, start, NL_AVSTAND, "Button1 to recalculate the spacing")
    s.key("Tab", "space")
    second = shot_when_changed(s, first, NL_AVSTAND2, "Button3 to recalculate the spacing")
    check_label_reads(s, NL_DIAM, "35.7")
    check_label_reads(s, NL_AVSTAND, "55.3", first)
    check_label_reads(s, NL_AVSTAND2, "264.0", second)
    # From inside an entry field Tab goes on to the next tab stop, Button2, and round to Avslutt.
    s.click(centre(NIO_KVADRAT))
    s.key("Tab", "Tab", "Tab", "Tab", "space")
    check(s.wait_exit() == 0, f"exit code {s.app.returncode}")


def case_avslutt(s):
    s.start()
    s.click(centre(BUTTON4))
    check(s.wait_exit() == 0, f"exit code {s.app.returncode}")


def case_installer(s):
    # The installer, silent, puts the program under Program Files with a Start-menu shortcut
    # and an uninstaller registered for Apps & Features; the program starts from there and
    # ends with Avslutt; the uninstaller, silent too, leaves nothing behind.
    drive_c = os.path.join(s.env["WINEPREFIX"], "drive_c")
    folder = os.path.join(drive_c, "Program Files", "Avstand")
    menu = os.path.join(drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                        "Avstand")
    uninstall_key = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Avstand"
    vendor_key = r"HKLM\Software\Avstand"
    check(not os.path.exists(folder), "installed before the installer ran")
    check(s.wine(s.installer, "/S") == 0, "the silent install failed")
    for name in ("avstand.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
                 "platforms/qwindows.dll", "styles/qwindowsvistastyle.dll", "libstdc++-6.dll",
                 "libgcc_s_seh-1.dll", "libwinpthread-1.dll", "LICENSE.txt", "Uninstall.exe"):
        check(os.path.isfile(os.path.join(folder, name)), f"{name} not installed")
    check(os.path.isfile(os.path.join(menu, "Avstand.lnk")), "no Start-menu shortcut")
    check(s.wine("reg", "query", uninstall_key, "/v", "DisplayName") == 0,
          "no uninstaller in Apps & Features")

    s.binary = os.path.join(folder, "avstand.exe")
    s.start()
    s.click(centre(BUTTON4))
    check(s.wait_exit() == 0, f"installed program: exit code {s.app.returncode}")

    # The uninstaller copies itself away and goes on from there; the prefix's processes end
    # when it has finished.
    check(s.wine(os.path.join(folder, "Uninstall.exe"), "/S") == 0, "the uninstaller failed")
    subprocess.run([WINESERVER, "-w"], env=s.env, timeout=120)
    check(not os.path.exists(folder), f"left behind: {folder}")
    check(not os.path.exists(menu), f"left behind: {menu}")
    for key in (uninstall_key, vendor_key):
        check(s.wine("reg", "query", key) != 0, f"left behind: {key}")


# --- what a UI Automation reader is given ----------------------------------------------------

# UI Automation's numbers: events, and the control types of WINDOW_TREE's kinds.
UIA_FOCUS, UIA_TEXT_CHANGED, UIA_SYSTEM_ALERT = 20005, 20015, 20023
UIA_EDIT, UIA_TEXT, UIA_BUTTON, UIA_GROUP, UIA_WINDOW = 50004, 50020, 50000, 50026, 50032
UIA_KINDS = {UIA_EDIT: "field", UIA_TEXT: "label", UIA_BUTTON: "button"}


def uia_records(s, kind):
    """The stand-in's records of a kind ("tree", "event") so far, in order; a line still being
    written is left for the next reading."""
    try:
        with open(s.uia_log, encoding="utf-8") as f:
            lines = f.read().split("\n")[:-1]
    except FileNotFoundError:
        return []
    records = (json.loads(line) for line in lines)
    return [r for r in records if r["kind"] == kind]


def uia_tree(s, title):
    """The provider tree of the window of that title, as the program hands it when a reader
    asks for it: the stand-in records it."""
    before = len(uia_records(s, "tree"))
    rc = s.wine(s.uia_probe, title)
    check(rc == 0, f"no provider for the window {title!r} (uia_probe: {rc})")
    return wait_until(lambda: uia_records(s, "tree")[before:], f"the tree of {title!r}")[0]["root"]


def uia_differences(root):
    """What differs between the window's provider tree and WINDOW_TREE: a field is an Edit
    element named by its caption and unit, with its text as its value (the Value pattern); a
    result label is a Text element whose name reads its whole line."""
    problems = []
    if root["type"] != UIA_WINDOW or root["name"] != TITLE:
        problems.append(f"the root is {root['type']} {root['name']!r}, not the window {TITLE!r}")
    groups, buttons = {}, []
    for node in root.get("children", []):
        if node["type"] == UIA_BUTTON:
            buttons.append(node["name"])
            continue
        if node["type"] != UIA_GROUP:
            problems.append(f"not a group: {node}")
            continue
        kids = []
        for kid in node.get("children", []):
            kind = UIA_KINDS.get(kid["type"], kid["type"])
            reading = {"field": kid["value"], "label": kid["name"], "button": None}.get(kind)
            name = kid["name"]
            if kind == "label":
                # Held against the caption AT-SPI names it by: the line begins with it.
                want = [n for k, n, r in WINDOW_TREE.get(node["name"], []) if r == reading]
                name = want[0] if want and reading.startswith(want[0]) else name
                if kid["value"] is not None:
                    problems.append(f"{kid['name']!r} has a value {kid['value']!r}")
            kids.append((kind, name, reading))
        groups[node["name"]] = kids
    return problems + tree_differences(groups, buttons)


def element_of(event):
    """The element an event was raised on; a window's, where it was raised on the window."""
    element = event["element"] or {}
    return element.get("window", element)


def names_below(element):
    """Every name in the element's subtree."""
    yield element.get("name")
    for kid in element.get("children", []):
        yield from names_below(kid)


class UiaEvents:
    """The events the program raises from a mark on, waited on one step at a time."""

    def __init__(self, s):
        self.s = s
        self.mark = len(uia_records(s, "event"))

    def since(self):
        return uia_records(self.s, "event")[self.mark:]

    def wait(self, what, match):
        """The first event since the mark for which match is true; the mark moves past it."""
        def found():
            for i, e in enumerate(self.since()):
                if match(e):
                    return i, e
            return None
        try:
            i, e = wait_until(found, what)
        except Exception:
            print("events since the step began:", *self.since(), sep="\n  ")
            raise
        self.mark += i + 1
        return e


def is_event(e, event, name=None, value=None):
    el = element_of(e)
    return (e["event"] == event and (name is None or el.get("name") == name) and
            (value is None or el.get("value") == value))


def is_notification(e, display, dialog=False):
    return (e["event"] == "notification" and e["display"] == display and
            bool(element_of(e).get("dialog")) == dialog)


def case_uia(s):
    # The window as UI Automation hands it to a reader (NVDA, Narrator), recorded in the
    # program's own process by a stand-in for uiautomationcore.dll: the tree is the one the
    # desktop gives over AT-SPI, each result label named with its number and unit; and each step
    # raises what a reader speaks, every Beregn! a notification of its result, the same result
    # twice included, and the error box an alert with its text.
    s.start()
    problems = uia_differences(uia_tree(s, TITLE))
    check(not problems, "the provider tree differs:\n  " + "\n  ".join(problems))

    f2 = "Frekvens ekstra resonator (F2) MHz"
    events = UiaEvents(s)
    s.click(centre(NIO_F2))
    events.wait("F2 to take the focus", lambda e: is_event(e, UIA_FOCUS, f2, "3.720"))
    s.key("End")
    s.type("9")
    events.wait("F2's new text", lambda e: is_event(e, UIA_TEXT_CHANGED, f2, "3.7209"))
    s.key("BackSpace")
    events.wait("F2's text after BackSpace", lambda e: is_event(e, UIA_TEXT_CHANGED, f2, "3.720"))
    # Tab goes on to the group's Beregn!; each Space on it is told the result it wrote, also
    # when it reads as before.
    button3 = "Form1.GroupBox3.Button3"
    s.key("Tab")
    events.wait("Beregn! to take the focus",
                lambda e: is_event(e, UIA_FOCUS, "Beregn!") and element_of(e)["id"] == button3)
    for press in ("first", "second"):
        s.key("space")
        e = events.wait(f"the {press} Beregn!'s notification",
                        lambda e: is_notification(e, "Avstand 178.8 mm"))
        check(element_of(e).get("id") == button3,
              f"the result told from {element_of(e).get('id')!r}, not from its button")
    # A new result is told, and the label is named by it.
    replace_text(s, NIO_F2, "3.85")
    s.click(centre(BUTTON3))
    told = events.wait("the new result's notification",
                       lambda e: (e["event"] == "notification" and
                                  re.fullmatch(r"Avstand [0-9.]+ mm", e["display"]) and
                                  e["display"] != "Avstand 178.8 mm"))["display"]
    labels = [k["name"] for g in uia_tree(s, TITLE)["children"] for k in g.get("children", [])
              if k["type"] == UIA_TEXT]
    check(told in labels, f"no label reads the new result {told!r}: {labels}")

    # The error box: told as an alert, with its text and its OK, and its text spoken.
    replace_text(s, NIO_F1, "1")
    replace_text(s, NIO_F2, "100")
    s.click(centre(BUTTON3))
    message = "Floating point overflow."
    alert = events.wait("the error box's alert", lambda e: e["event"] == UIA_SYSTEM_ALERT)
    box = element_of(alert)
    # Named by its caption, the application title: the executable's name as the file has it
    # (xdotool finds BOX_CAPTION regardless of case).
    check(box.get("dialog") and box.get("name") == "avstand",
          f"the alert is not raised on the box: {alert['element']}")
    check(message in names_below(box) and "OK" in names_below(box),
          f"the alert's box holds {list(names_below(box))}, not its text and OK")
    events.wait("the box's text spoken", lambda e: is_notification(e, message, dialog=True))
    events.wait("OK to take the focus", lambda e: is_event(e, UIA_FOCUS, "OK"))
    s.key("Return")
    wait_until(lambda: not s.find(BOX_CAPTION), "the box to close")
    events.wait("the focus back on Beregn!",
                lambda e: is_event(e, UIA_FOCUS, "Beregn!") and element_of(e)["id"] == button3)


def case_picture(s):
    # Not a test: the README's picture of the window under Wine (at the prefix's resolution).
    wid = s.start()
    s.tool("import", "-window", wid, s.picture)


CASES = {
    "window": case_window,
    "scaled_120": case_scaled,
    "scaled_144": case_scaled,
    "start_values": case_start_values,
    "typing": case_typing,
    "layout_keys": case_layout_keys,
    "error_box": case_error_box,
    "tab_order": case_tab_order,
    "avslutt": case_avslutt,
    "uia": case_uia,
    "installer": case_installer,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True, help="the unpacked portable zip")
    parser.add_argument("--installer", required=True)
    parser.add_argument("--gdi-ink", required=True, help="gdi_ink.exe")
    parser.add_argument("--uia-standin", help="the stand-in for uiautomationcore.dll")
    parser.add_argument("--uia-probe", help="uia_probe.exe")
    parser.add_argument("--picture", help="where the picture case writes its PNG")
    parser.add_argument("case", choices=sorted(CASES) + ["picture", "picture_144"])
    args = parser.parse_args()

    def open_session():
        dpi = int(args.case.split("_")[1]) if "_1" in args.case else 96
        uia = os.path.abspath(args.uia_standin) if args.case == "uia" else None
        session = WineSession(os.path.join(os.path.abspath(args.folder), "avstand.exe"), dpi, uia)
        session.uia_probe = os.path.abspath(args.uia_probe) if args.uia_probe else None
        session.installer = os.path.abspath(args.installer)
        session.gdi_ink = os.path.abspath(args.gdi_ink)
        session.picture = args.picture
        return session

    return run_case("wine e2e", args.case,
                    ("Xvfb", "openbox", "xdotool", "xwininfo", "import", "xclip", "setxkbmap"),
                    open_session,
                    case_picture if args.case.startswith("picture") else CASES[args.case])


if __name__ == "__main__":
    sys.exit(main())
