#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the Windows program under Wine: each case starts its own Xvfb with the
openbox window manager and runs avstand.exe there through Wine, in the one Wine prefix of the
run (WINEPREFIX, made by scripts/test-windows.sh), driving it with xdotool and reading
screenshots.

    wine_e2e.py --folder <unpacked zip> --installer <installer.exe> --gdi-ink <gdi_ink.exe> CASE

A result label's value is read from the screen by comparing its ink with that of the same text
typed into an entry field, whose text the clipboard confirms: the same font draws both. Whether
that font is Tahoma, gdi_ink.exe tells by drawing the same text with GDI. Every wait is bounded;
a case ends with exit code 0 when it passed."""

import argparse
import decimal
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e import (CLIENT, GROUP1, GROUP2, GROUP3, LAYOUT_KEYS, NIO_F1, NIO_F2,  # noqa: E402
                 NIO_FREQ, NUMLAB1, TITLE, WAIT, Failed, Session, centre, check,
                 check_layout_keys, check_start_view, field_box, field_text, run_case,
                 wait_until)

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run.sh")
WINESERVER = "/usr/lib/wine/wineserver"

NIO_KVADRAT = field_box(GROUP1, 3, 23, 80)
NL_AVSTAND = (GROUP2[0] + 248 + 80, GROUP2[1] + 94, 80, 25)
NL_AVSTAND2 = (GROUP3[0] + 250 + 80, GROUP3[1] + 129, 80, 25)
NL_DIAM = (GROUP1[0] + 249 + 80, GROUP1[1] + 54, 80, 25)
BUTTON1 = (GROUP2[0] + 83, GROUP2[1] + 94, 83, 25)
BUTTON2 = (GROUP1[0] + 83, GROUP1[1] + 54, 83, 25)
BUTTON3 = (GROUP3[0] + 83, GROUP3[1] + 129, 83, 25)
BUTTON4 = (382, 402, 75, 25)
BOX_CAPTION = "Avstand"  # the executable's name, avstand.exe, as the application title


class WineSession(Session):
    """An X server with openbox, and a Windows program running in it under Wine."""

    def _start_display(self):
        super()._start_display()
        # The Windows Qt would look for the X11 platform plugin this names.
        self.env.pop("QT_QPA_PLATFORM", None)
        check("WINEPREFIX" in self.env, "no WINEPREFIX: run the cases through scripts/test-windows.sh")

    def start_program(self):
        self.app = subprocess.Popen([WINE_RUN, self.binary], env=self.env,
                                    stdout=self.log("app.out"), stderr=self.log("app.err"))
        self.procs.append(self.app)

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


def gdi_glyphs(s, face, text):
    """The glyphs of text as GDI itself draws it in face at 11 pixels, and the face GDI took."""
    out = subprocess.run([WINE_RUN, s.gdi_ink, face, "11", text], env=s.env, capture_output=True,
                         text=True, timeout=WAIT).stdout.replace("\r", "").split("\n")
    return glyphs([r for r in out[1:] if r]), out[0]


def label_text(value, precision):
    """A result label's text: 18 significant digits, then cut at precision with halves away from
    zero."""
    d = decimal.Decimal(format(value, ".17e"))
    q = decimal.Decimal(1).scaleb(-precision)
    r = d.quantize(q, rounding=decimal.ROUND_HALF_UP)
    return format(abs(r) if r == 0 else r, "f")


def replace_text(s, box, text):
    """Replaces an entry field's whole text by text, typed: the text is selected with the mouse
    and the first key typed replaces it."""
    y = box[1] + box[3] // 2
    s.tool("xdotool", "mousemove", "--window", s.wid, str(box[0] + 3), str(y), "mousedown", "1",
           "mousemove", "--window", s.wid, str(box[0] + box[2] - 3), str(y), "mouseup", "1")
    s.type(text)
    got = field_text(s, box)
    check(got == text, f"the field holds {got!r}, not {text!r}")


def text_area(box):
    """Where a box's text is drawn: its inside, clear of the frame."""
    x, y, w, h = box
    return (x + 3, y + 3, w - 6, h - 6)


def check_label_reads(s, label, text, shot=None):
    """The label shows text (in shot, else now): its ink equals that of text typed into
    nioKvadrat, which takes the focus."""
    shot = shot or s.shot()
    replace_text(s, NIO_KVADRAT, text)
    # Tab takes the focus, and with it the caret, out of the field.
    s.key("Tab")
    want = wait_until(lambda: (lambda d: d if len(d) and width(d) < 80 else None)(
        dark(s.shot(), text_area(NIO_KVADRAT))), "the typed text")
    wait_until(lambda: dark(s.shot(), text_area(NIO_KVADRAT)) == want, "the caret to go")
    want = dark(s.shot(), text_area(NIO_KVADRAT))
    got = dark(shot, text_area(label))
    check(got == want, f"the label at {label[:2]} does not read {text!r} "
          f"({len(got ^ want)} pixels of ink differ)")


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
    # The texts are Tahoma's: each glyph of a button's caption is the one GDI draws in Tahoma,
    # where a substitute face's differ. (Qt spaces them by its own advances, so only the
    # glyphs are compared.)
    shot = s.shot()
    for text, rect in (("Avslutt", BUTTON4), ("Beregn!", BUTTON1)):
        want, face = gdi_glyphs(s, "Tahoma", text)
        check(face == "Tahoma", f"Wine has no Tahoma: GDI took {face!r}")
        x, y, w, h = rect  # inside the button's raised edges, two dark ones at the bottom
        got = glyphs(ink_rows(dark(shot, (x + 3, y + 1, w - 6, h - 3))))
        check(same_glyphs(got, want), f"'{text}' is not drawn in Tahoma:\n" + "\n".join(got) +
              "\nTahoma:\n" + "\n".join(want))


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
    s.key("ctrl+c")  # a message box hands its caption and text to the clipboard
    copied = wait_until(lambda: s.tool("xclip", "-o", "-selection", "clipboard", check_rc=False),
                        "the box's text on the clipboard")
    check("Floating point overflow." in copied, f"box text: {copied!r}")
    s.key("Return")
    wait_until(lambda: not s.find(BOX_CAPTION), "the box to close")
    after = s.shot(main)
    check(after.region(NL_AVSTAND2) == before.region(NL_AVSTAND2), "the old spacing stays")
    check_label_reads(s, NUMLAB1, "100.00000000")
    # The window carries on: a sound calculation gives its result.
    replace_text(s, NIO_F2, "1.05")
    s.click(centre(BUTTON3))
    check_label_reads(s, NUMLAB1, "1.05000000")
    check(not s.find(BOX_CAPTION) and s.app.poll() is None, "the window did not carry on")


def case_tab_order(s):
    # Tab visits Button2, Button1, Button3, Button4: Space on each shows which one has the
    # focus, by the result it recalculates, and last by the program ending.
    s.start()
    replace_text(s, NIO_KVADRAT, "1000")
    replace_text(s, NIO_FREQ, "14.2")
    replace_text(s, NIO_F2, "3.85")
    replace_text(s, NIO_F1, "3.5")
    s.click(centre(BUTTON2))  # the first tab stop, clicked
    s.key("Tab", "space")
    first = s.shot()
    s.key("Tab", "space")
    second = s.shot()
    check_label_reads(s, NL_DIAM, "35.7")
    check_label_reads(s, NL_AVSTAND, "55.3", first)
    check(dark(first, text_area(NL_AVSTAND2)) != dark(second, text_area(NL_AVSTAND2)),
          "Button3 not reached")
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


CASES = {
    "window": case_window,
    "start_values": case_start_values,
    "typing": case_typing,
    "layout_keys": case_layout_keys,
    "error_box": case_error_box,
    "tab_order": case_tab_order,
    "avslutt": case_avslutt,
    "installer": case_installer,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True, help="the unpacked portable zip")
    parser.add_argument("--installer", required=True)
    parser.add_argument("--gdi-ink", required=True, help="gdi_ink.exe")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()

    def open_session():
        session = WineSession(os.path.join(os.path.abspath(args.folder), "avstand.exe"))
        session.installer = os.path.abspath(args.installer)
        session.gdi_ink = os.path.abspath(args.gdi_ink)
        return session

    return run_case("wine e2e", args.case,
                    ("Xvfb", "openbox", "xdotool", "xwininfo", "import", "xclip", "setxkbmap"),
                    open_session, CASES[args.case])


if __name__ == "__main__":
    sys.exit(main())
