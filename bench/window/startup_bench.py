#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up time and idle memory of avstand beside a bare Qt window of the same size.

Both programs run under one Xvfb, in turns, several times each. Start-up is the time from
starting the process until its window is mapped (polled with xdotool every few milliseconds);
idle memory is VmRSS from /proc once the window has been up for a moment. Medians and the
ratios avstand / bare are printed, and beside them the ratios to the bare window showing one
line of text, since a window without any text never loads fonts.

    bench/window/startup_bench.py [--build build] [--runs 9]
"""

import argparse
import os
import select
import statistics
import subprocess
import sys
import time

# name: (program relative to the build directory, arguments, window title)
PROGRAMS = {
    "avstand": ("avstand", [], "Bereging av avstand til kvistorelle"),
    "bare": ("bench/window/bare_window", [], "Bare Qt window"),
    "bare+text": ("bench/window/bare_window", ["--text"], "Bare Qt window"),
}
TARGET = 1.15
TIMEOUT = 30.0


def start_xvfb():
    read_fd, write_fd = os.pipe()
    # -noreset: without it the server resets whenever its last client leaves, and every poll
    # between two programs would wait for that.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-noreset", "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_fd], [], [], TIMEOUT)
        if not ready:
            xvfb.kill()
            sys.exit("Xvfb did not report its display")
        number += os.read(read_fd, 16)
    os.close(read_fd)
    return xvfb, ":" + number.decode().strip()


def mapped(env, title):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                         env=env, capture_output=True).stdout
    return bool(out.split())


def vm_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def one_run(path, arguments, title, env, settle):
    t0 = time.monotonic()
    proc = subprocess.Popen([path] + arguments, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        while not mapped(env, title):
            if proc.poll() is not None:
                raise RuntimeError(f"{path} ended with {proc.returncode}")
            if time.monotonic() - t0 > TIMEOUT:
                raise RuntimeError(f"{path}: no window after {TIMEOUT} s")
            time.sleep(0.002)
        startup = time.monotonic() - t0
        time.sleep(settle)
        rss = vm_rss_kib(proc.pid)
    finally:
        proc.terminate()
        proc.wait(timeout=TIMEOUT)
    # The window must be gone before the next program looks for its own.
    return startup, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="build directory (default build)")
    parser.add_argument("--runs", type=int, default=9, help="runs of each program (default 9)")
    parser.add_argument("--settle", type=float, default=1.0,
                        help="seconds the window is idle before memory is read (default 1)")
    args = parser.parse_args()

    paths = {name: os.path.join(args.build, rel) for name, (rel, _, _) in PROGRAMS.items()}
    for path in paths.values():
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing: build the project first (cmake --build {args.build})")

    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    results = {name: [] for name in PROGRAMS}
    try:
        # One warm-up each (page cache, font cache), then the programs in turns.
        for name, (_, arguments, title) in PROGRAMS.items():
            one_run(paths[name], arguments, title, env, 0.0)
        for _ in range(args.runs):
            for name, (_, arguments, title) in PROGRAMS.items():
                results[name].append(one_run(paths[name], arguments, title, env, args.settle))
    finally:
        xvfb.terminate()
        xvfb.wait()

    med = {}
    for name, runs in results.items():
        startup = statistics.median(r[0] for r in runs)
        rss = statistics.median(r[1] for r in runs)
        med[name] = (startup, rss)
        print(f"{name:10} start-up median {startup * 1000:7.1f} ms   idle VmRSS median "
              f"{rss / 1024:6.1f} MiB   ({len(runs)} runs)")
    for base, note in (("bare", f"target at most {TARGET:.2f}x"), ("bare+text", "for comparison")):
        t_ratio = med["avstand"][0] / med[base][0]
        m_ratio = med["avstand"][1] / med[base][1]
        print(f"avstand / {base:9}  start-up {t_ratio:.2f}x   idle memory {m_ratio:.2f}x   ({note})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
