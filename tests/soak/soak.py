#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A bounded soak of the real program under Xvfb: random keys, clicks, drags and pastes (with
very long digit strings among them), sent with xdotool as a careless person would. The program
must stay alive and keep answering, every error box must close, and its memory must not run
away. Prints the figures at the end.

    soak.py --binary build/avstand [--keys N] [--seed S] [--no-memory-bound]
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e  # noqa: E402  (the X session, window geometry and helpers of the end-to-end tests)
from e2e import Failed, Session, check, centre, wait_until  # noqa: E402

BOX_CAPTION = "avstand"  # the application title captions the error boxes
MEMORY_HEADROOM_KIB = 96 * 1024

# Every key but Return and Space: those would press a focused "Avslutt" after a Tab.
KEYS = ([str(d) for d in range(10)] + [f"KP_{d}" for d in range(10)] +
        ["period", "comma", "minus", "plus", "KP_Add", "KP_Subtract", "KP_Decimal",
         "BackSpace", "Delete", "Left", "Right", "Up", "Down", "Home", "End", "Tab", "shift+Tab",
         "Escape", "a", "e", "x", "shift+1", "shift+4", "shift+5", "shift+period", "ctrl+c",
         "ctrl+x", "ctrl+v", "ctrl+a", "ctrl+z", "F1", "alt+x"])

G2, G3, G1 = e2e.GROUP2, e2e.GROUP3, e2e.GROUP1
FIELDS = [e2e.NIO_FREQ, e2e.field_box(G2, 3, 53, 80), e2e.field_box(G3, 93, 23, 80), e2e.NIO_F1,
          e2e.NIO_F2, e2e.field_box(G1, 3, 23, 80)]
BUTTONS = [(G2[0] + 83 + 41, G2[1] + 94 + 12), (G1[0] + 83 + 41, G1[1] + 54 + 12),
           (G3[0] + 83 + 41, G3[1] + 129 + 12)]
BUTTON2_RECT = (G1[0] + 83, G1[1] + 54, 83, 25)


# The program counts as idle once its main thread has used at most a tick of processor time (a
# caret blink's worth) in each sample for DRAIN_QUIET_S. While it works through queued input it
# makes system calls for each event (its wake-ups, its drawing); a main thread that stays busy
# for STUCK_S without one is stuck in a single event, and the program no longer answers. Keys
# and pastes into a field of a million digits, under the sanitizers, go 10 ms at most without one.
DRAIN_SAMPLE_S, DRAIN_IDLE_TICKS, DRAIN_QUIET_S, DRAIN_LIMIT_S = 0.1, 1, 0.5, 600
STUCK_S = 30


def cpu_ticks(pid):
    """The processor time the program's main thread has used, in clock ticks."""
    with open(f"/proc/{pid}/task/{pid}/stat") as f:
        # The command name in parentheses may hold spaces; the fields after it are fixed.
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def system_calls(pid):
    """The reads and writes the program's main thread has made."""
    with open(f"/proc/{pid}/task/{pid}/io") as f:
        io = dict(line.split(":", 1) for line in f)
    return int(io["syscr"]) + int(io["syscw"])


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failed("no VmRSS")


class Soak:
    def __init__(self, s, rng):
        self.s, self.rng = s, rng
        self.keys = self.clicks = self.drags = self.pastes = self.boxes = 0
        self.longest_paste = 0
        self.drain_total = self.drain_longest = self.stuck_longest = 0.0
        self.tmp = tempfile.mkdtemp(prefix="avstand-soak-")

    def close_boxes(self):
        """Closes every error box that is up; each must go within the wait."""
        while True:
            boxes = self.s.find(BOX_CAPTION)
            if not boxes:
                return
            self.boxes += 1
            box = boxes[0]
            # Return goes to the box only once it is active; sent elsewhere it could press a
            # focused "Avslutt".
            self.s.tool("xdotool", "windowactivate", "--sync", box)
            self.s.key("Return")
            wait_until(lambda: box not in self.s.find(BOX_CAPTION), "an error box to close")

    def drain(self):
        """Waits until the program has worked through the input it was sent: until it has used
        next to no processor time for a while. A key in a field of a million digits costs tens of
        milliseconds, many times that under the sanitizers, so the keys queued behind a long paste
        can take longer than any fixed wait; only a program that stays busy far longer than that
        fails. Returns the seconds it took."""
        pid = self.s.app.pid
        start = time.monotonic()
        last, quiet_since = cpu_ticks(pid), start
        calls, calls_since = system_calls(pid), start
        while True:
            time.sleep(DRAIN_SAMPLE_S)
            now, ticks, now_calls = time.monotonic(), cpu_ticks(pid), system_calls(pid)
            if now_calls != calls:
                calls, calls_since = now_calls, now
            if ticks - last > DRAIN_IDLE_TICKS:
                quiet_since = now
                self.stuck_longest = max(self.stuck_longest, now - calls_since)
                check(now - calls_since < STUCK_S,
                      f"the program's main thread has been busy for {now - calls_since:.1f} s "
                      f"without a system call: it is stuck in one event and no longer answers")
            elif now - quiet_since >= DRAIN_QUIET_S:
                break
            last = ticks
            check(now - start < DRAIN_LIMIT_S,
                  f"the program still busy after {DRAIN_LIMIT_S} s with the input it was sent")
        took = time.monotonic() - start - DRAIN_QUIET_S
        self.drain_total += took
        self.drain_longest = max(self.drain_longest, took)
        return took

    def answers(self):
        """The program still handles input and paints: once it has worked through what it was
        sent, holding the mouse down on a button draws it pressed. The button is left without a
        click. A box that a queued key brings up late blocks the window, so it is closed and the
        probe tried again, within the usual wait."""
        self.drain()
        deadline = time.monotonic() + e2e.WAIT
        while True:
            self.close_boxes()
            before = self.s.shot().region(BUTTON2_RECT)
            self.s.tool("xdotool", "mousemove", "--window", self.s.wid, str(BUTTONS[1][0]),
                        str(BUTTONS[1][1]), "mousedown", "1")
            try:
                wait_until(lambda: self.s.shot().region(BUTTON2_RECT) != before,
                           "the pressed button to be drawn", timeout=3)
                return
            except Failed:
                if time.monotonic() > deadline:
                    raise
            finally:
                self.s.tool("xdotool", "mousemove", "--window", self.s.wid, "2", "2", "mouseup",
                            "1")

    def paste_digits(self):
        n = self.rng.choice([10, 400, 5000, 50000, 1000000])
        digits = "".join(self.rng.choice("0123456789") for _ in range(min(n, 1000)))
        text = (digits * (n // len(digits) + 1))[:n]
        if self.rng.random() < 0.3:
            text = self.rng.choice(["-", ".", "1,", "+", "abc", "1e5", " 7"]) + text
        path = os.path.join(self.tmp, "clip")
        with open(path, "w") as f:
            f.write(text)
        # xclip stays behind as the clipboard's owner until someone else takes it.
        subprocess.run(["xclip", "-selection", "clipboard", "-i", path], env=self.s.env,
                       check=True, timeout=30)
        self.click_field()
        self.s.key("ctrl+v")
        self.keys += 1
        self.pastes += 1
        self.longest_paste = max(self.longest_paste, n)

    def click_field(self):
        x, y, w, h = self.rng.choice(FIELDS)
        self.s.click((x + self.rng.randrange(2, w - 2), y + self.rng.randrange(2, h - 2)))
        self.clicks += 1

    def drag(self):
        x, y, w, h = self.rng.choice(FIELDS)
        a, b = self.rng.randrange(1, w - 1), self.rng.randrange(1, w - 1)
        self.s.tool("xdotool", "mousemove", "--window", self.s.wid, str(x + a), str(y + h // 2),
                    "mousedown", "1", "mousemove", "--window", self.s.wid, str(x + b),
                    str(y + h // 2), "mouseup", "1")
        self.drags += 1

    def step(self):
        r = self.rng.random()
        if r < 0.70:
            batch = [self.rng.choice(KEYS) for _ in range(self.rng.randint(1, 8))]
            self.s.key(*batch)
            self.keys += len(batch)
        elif r < 0.82:
            self.click_field()
        elif r < 0.88:
            self.drag()
        elif r < 0.93:
            self.paste_digits()
        else:
            self.s.click(self.rng.choice(BUTTONS))
            self.clicks += 1
        self.close_boxes()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--keys", type=int, default=3000, help="key presses to send")
    parser.add_argument("--seed", type=int, default=20261214)
    parser.add_argument("--no-memory-bound", action="store_true",
                        help="report memory but do not bound it (sanitizer builds)")
    args = parser.parse_args()
    try:
        with Session(os.path.abspath(args.binary)) as s:
            s.start()
            soak = Soak(s, random.Random(args.seed))
            # Settle first: fonts, caches and the first error boxes.
            while soak.keys < 100:
                soak.step()
            start_rss = peak_rss = rss_kib(s.app.pid)
            next_check = soak.keys + 500
            while soak.keys < args.keys:
                soak.step()
                check(s.app.poll() is None, f"the program ended with {s.app.returncode}")
                if soak.keys >= next_check:
                    soak.answers()
                    soak.close_boxes()
                    peak_rss = max(peak_rss, rss_kib(s.app.pid))
                    next_check += 500
            soak.answers()
            end_rss = rss_kib(s.app.pid)
            peak_rss = max(peak_rss, end_rss)
            print(f"soak: {soak.keys} keys, {soak.clicks} clicks, {soak.drags} drags, "
                  f"{soak.pastes} pastes (longest {soak.longest_paste} characters), "
                  f"{soak.boxes} error boxes closed; {soak.drain_total:.1f} s waiting for queued "
                  f"input before the probes (longest {soak.drain_longest:.1f} s, the longest "
                  f"busy without a system call {soak.stuck_longest:.1f} s); "
                  f"memory {start_rss} KiB after warm-up, "
                  f"{end_rss} KiB at the end, peak {peak_rss} KiB")
            check(args.no_memory_bound or peak_rss - start_rss <= MEMORY_HEADROOM_KIB,
                  f"memory grew by {peak_rss - start_rss} KiB")
            # And it still ends as it should.
            s.key("alt+F4")
            check(s.wait_exit() == 0, f"exit code {s.app.returncode}")
    except Failed as e:
        print(f"soak: FAILED: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
