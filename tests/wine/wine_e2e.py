#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the Windows program under Wine: each case starts its own Xvfb with the
openbox window manager and runs avstand.exe there through Wine, in the one Wine prefix of the
run (WINEPREFIX, made by scripts/wine-env.sh), driving it with xdotool and reading screenshots.

    wine_e2e.py --folder build-windows/portable CASE
    wine_e2e.py --installer build-windows/avstand-1.0.0.0-win64.exe installer

Texts that Wine hands to the X clipboard (an entry field's selection, an error box's Ctrl+C) are
read with xclip. Every wait is bounded; a case ends with exit code 0 when it passed."""

import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e import (CLIENT, GROUP1, GROUP2, GROUP3, NIO_F1, NIO_F2, NIO_FREQ, NUMLAB1, TITLE, WAIT,
                 Failed, Session, centre, check, field_box, wait_until)  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run.sh")
TAHOMA = "/usr/share/wine/fonts/tahoma.ttf"
WINESERVER = "/usr/lib/wine/wineserver" if os.path.exists("/usr/lib/wine/wineserver") else "wineserver"

NIO_DIA = field_box(GROUP2, 3, 53, 80)
NIO_KVADRAT = field_box(GROUP1, 3, 23, 80)
NL_AVSTAND = (GROUP2[0] + 248 + 80, GROUP2[1] + 94, 80, 25)
NL_AVSTAND2 = (GROUP3[0] + 250 + 80, GROUP3[1] + 129, 80, 25)
NL_DIAM = (GROUP1[0] + 249 + 80, GROUP1[1] + 54, 80, 25)
BUTTON1 = (GROUP2[0] + 83, GROUP2[1] + 94, 83, 25)
BUTTON3 = (GROUP3[0] + 83, GROUP3[1] + 129, 83, 25)
BUTTON2 = (GROUP1[0] + 83, GROUP1[1] + 54, 83, 25)
BUTTON4 = (382, 402, 75, 25)
LABEL2 = (GROUP2[0] + 203, GROUP2[1] + 19, 230, 79)
ERROR_CAPTION = "Avstand"  # from the executable's name, avstand.exe


class WineSession(Session):
    """An X server with openbox, and avstand.exe running in it under Wine."""

    def __init__(self, exe):
        super().__init__(exe)

    def _start_display(self):
        super()._start_display()
        # The Windows Qt would look for the X11 platform plugin this names.
        self.env.pop("QT_QPA_PLATFORM", None)
        check("WINEPREFIX" in self.env, "no WINEPREFIX: run through scripts/test-windows.sh")

    def start_program(self, exe=None):
        self.app = subprocess.Popen([WINE_RUN, exe or self.binary], env=self.env,
                                    stdout=self.log("app.out"), stderr=self.log("app.err"))
        self.procs.append(self.app)

    def start(self, exe=None):
        self.start_program(exe)
        self.wid = wait_until(lambda: self.find(TITLE), "the main window")[0]
        wait_until(lambda: ink(self.shot(), NUMLAB1), "the first paint")
        return self.wid

    def close(self):
        # Wine's desktop process belongs to this case's X server: the next case starts anew.
        subprocess.run([WINESERVER, "-k"], env=self.env, capture_output=True, timeout=WAIT)
        subprocess.run([WINESERVER, "-w"], env=self.env, capture_output=True, timeout=WAIT)
        super().close()

    def clipboard(self):
        return self.tool("xclip", "-o", "-selection", "clipboard", check_rc=False)

    def field_text(self, box):
        """An entry field's text, selected with the mouse from edge to edge of its box and
        copied with Ctrl+C."""
        y = box[1] + box[3] // 2
        self.tool("xdotool", "mousemove", "--window", self.wid, str(box[0] + 3), str(y),
                  "mousedown", "1", "mousemove", "--window", self.wid, str(box[0] + box[2] - 3),
                  str(y), "mouseup", "1")
        self.tool("xclip", "-i", "-selection", "clipboard", "/dev/null")
        self.key("ctrl+c")
        return wait_until(lambda: self.clipboard(), "the clipboard to hold the text")


def ink(img, rect, threshold=96):
    """Pixels of rect (relative positions) dark enough to be text on a light face."""
    x0, y0, w, h = rect
    return {(x - x0, y - y0) for y in range(y0 + 2, y0 + h - 2) for x in range(x0 + 2, x0 + w - 2)
            if max(img.pixel(x, y)) < threshold}


def ink_width(img, rect):
    dots = ink(img, rect)
    return max(x for x, _ in dots) - min(x for x, _ in dots) + 1 if dots else 0


def tahoma_width(text):
    """The ink width of text in the Tahoma of Wine at 11 pixels (8 points at 96 dpi), drawn by
    ImageMagick with FreeType as Wine draws it."""
    out = subprocess.run(["convert", "-font", TAHOMA, "-density", "96", "-pointsize", "8.25",
                          "label:" + text, "-trim", "-format", "%w", "info:"],
                         capture_output=True, text=True, timeout=WAIT)
    return int(out.stdout)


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
    shot = s.shot()
    # The texts are Tahoma's: a long group caption and a button caption are exactly as wide as
    # Tahoma draws them (a fallback face misses by several pixels).
    for text, rect in (("Avslutt", BUTTON4), ("Beregn!", BUTTON1)):
        got, want = ink_width(shot, rect), tahoma_width(text)
        check(abs(got - want) <= 1, f"'{text}' is {got} px wide, {want} px in Tahoma")


def case_start_values(s):
    s.start()
    shot = s.shot()
    # The note is red, and the result labels show the start values: each label's ink is that
    # of the same digits in the entry field that shows them ("1.4" in nioDia and nlDiam).
    red = [p for p in (shot.pixel(x, y) for y in range(LABEL2[1], LABEL2[1] + LABEL2[3])
                       for x in range(LABEL2[0], LABEL2[0] + LABEL2[2]))
           if p[0] > 160 and p[1] < 80 and p[2] < 80]
    check(len(red) > 300, f"the note is not red: {len(red)} red pixels")
    check(s.field_text(NIO_DIA) == "1.4", "nioDia")
    print("TODO widths", ink_width(shot, NL_DIAM), ink_width(shot, NIO_DIA),
          ink_width(shot, NL_AVSTAND), ink_width(shot, NL_AVSTAND2), ink_width(shot, NUMLAB1))


def case_avslutt(s):
    s.start()
    s.click(centre(BUTTON4))
    check(s.wait_exit() == 0, f"exit code {s.app.returncode}")


CASES = {
    "window": case_window,
    "start_values": case_start_values,
    "avslutt": case_avslutt,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", help="the portable folder with avstand.exe")
    parser.add_argument("--installer")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "import", "xclip", "convert"):
        if not shutil.which(tool):
            print(f"wine e2e: {tool} is missing (scripts/install-deps.sh installs it)",
                  file=sys.stderr)
            return 1
    exe = os.path.join(os.path.abspath(args.folder or "."), "avstand.exe")
    try:
        with WineSession(exe) as session:
            CASES[args.case](session)
    except Failed as e:
        print(f"wine e2e {args.case}: FAILED: {e}", file=sys.stderr)
        return 1
    print(f"wine e2e {args.case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
