#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs CTest's tests many times, to find those that pass or fail by timing:

    scripts/linux/flake-hunt.py [--build build] [--runs 20] [--jobs 4] [--load] REGEX

Each test whose name matches REGEX runs --runs times, --jobs at once (their own X servers,
compositors and buses keep them apart, so they need not take turns as CTest has them do), with
its command, working folder, environment and timeout as CTest has them. With --load every core is
kept busy meanwhile (stress-ng). Prints a line a test, its runs and failures, and keeps each
failure's output in the folder it names. Exits non-zero when any run failed.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def ctest_tests(build, regex):
    out = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1", "-R", regex],
                         check=True, capture_output=True, text=True).stdout
    tests = []
    for t in json.loads(out)["tests"]:
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        if props.get("DISABLED") or "command" not in t:
            continue
        env = dict(os.environ)
        for item in props.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            env[key] = value
        tests.append({"name": t["name"], "command": t["command"], "env": env,
                      "cwd": props.get("WORKING_DIRECTORY", build),
                      "timeout": props.get("TIMEOUT", 1500),
                      "skip_rc": props.get("SKIP_RETURN_CODE")})
    return tests


def run_once(test, kept, index):
    started = time.monotonic()
    # A session of its own, so that a run past its time is stopped with all it started.
    proc = subprocess.Popen(test["command"], cwd=test["cwd"], env=test["env"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            start_new_session=True)
    try:
        output, _ = proc.communicate(timeout=test["timeout"])
        rc = proc.returncode
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        output, _ = proc.communicate()
        rc = f"past its {test['timeout']} s"
    took = time.monotonic() - started
    if rc == 0 or rc == test["skip_rc"]:
        return test["name"], True, took, None
    path = os.path.join(kept, f"{test['name']}.{index}.log")
    with open(path, "wb") as f:
        f.write(f"exit: {rc}\n".encode() + output)
    return test["name"], False, took, path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--load", action="store_true", help="keep every core busy meanwhile")
    parser.add_argument("regex")
    args = parser.parse_args()

    tests = ctest_tests(args.build, args.regex)
    if not tests:
        sys.exit(f"flake-hunt: no test matches {args.regex!r} in {args.build}")
    kept = tempfile.mkdtemp(prefix="avstand-flakes-")
    load = None
    if args.load:
        if not shutil.which("stress-ng"):
            sys.exit("flake-hunt: --load needs stress-ng (scripts/common/install-deps.sh)")
        load = subprocess.Popen(["stress-ng", "--cpu", str(os.cpu_count()), "--quiet"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    results = {t["name"]: [] for t in tests}
    try:
        # Round after round, so that every test meets the same stretch of the machine's load.
        work = [(t, i) for i in range(args.runs) for t in tests]
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for name, ok, took, path in pool.map(lambda w: run_once(w[0], kept, w[1]), work):
                results[name].append((ok, took, path))
                if not ok:
                    print(f"FAILED: {name} ({took:.1f} s): {path}", flush=True)
    finally:
        if load is not None:
            load.terminate()
            load.wait()
    failed = 0
    print(f"\n{'test':40} runs  failed  longest")
    for name, runs in results.items():
        bad = sum(not ok for ok, _, _ in runs)
        failed += bad
        print(f"{name:40} {len(runs):4}  {bad:6}  {max(t for _, t, _ in runs):6.1f} s")
    print(f"{'load' if args.load else 'idle'}: {failed} failed of "
          f"{sum(map(len, results.values()))} runs; failures' output in {kept}")
    if not failed:
        shutil.rmtree(kept)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
