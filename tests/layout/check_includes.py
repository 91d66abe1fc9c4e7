#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a source file includes from a part it must not know of.

The parts and what each may include from (besides Qt, the system and itself):
    calc/          nothing
    ui/keys/       nothing
    ui/controls/   ui/keys/, calc/
    ui/window/     ui/controls/, ui/keys/, calc/
An include is looked for from the project's root, then beside the file, as the compiler does with
the project root on its include path; one found in neither is reported too, so that no path
around the rule goes unseen.

    check_includes.py [ROOT]
"""
import os
import re
import sys

ALLOWED = {
    "calc": {"calc"},
    "ui/keys": {"ui/keys"},
    "ui/controls": {"ui/controls", "ui/keys", "calc"},
    "ui/window": {"ui/window", "ui/controls", "ui/keys", "calc"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def part_of(path):
    """The part a root-relative path lies in, or None."""
    for part in sorted(ALLOWED, key=len, reverse=True):
        if path == part or path.startswith(part + "/"):
            return part
    return None


def resolve(root, source, name, quoted):
    """The root-relative path an include names, or None for one outside the project."""
    candidates = [name]
    if quoted:
        candidates.append(os.path.join(os.path.dirname(source), name))
    for candidate in candidates:
        path = os.path.normpath(candidate)
        if not path.startswith("..") and os.path.isfile(os.path.join(root, path)):
            return path
    if quoted:
        return "?" + name
    return None  # Qt's, the system's


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), "..", ".."))
    faults = []
    checked = 0
    for part in ALLOWED:
        for folder, _, files in os.walk(os.path.join(root, part)):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp")):
                    continue
                source = os.path.relpath(os.path.join(folder, file), root)
                checked += 1
                with open(os.path.join(root, source), encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = resolve(root, source, m.group(2), m.group(1) == '"')
                        if target is None:
                            continue
                        if target.startswith("?"):
                            faults.append(f"{source}:{number}: {m.group(2)} is not a file of the "
                                          "project")
                            continue
                        own = part_of(source)
                        other = part_of(target)
                        if other not in ALLOWED[own]:
                            faults.append(f"{source}:{number}: {own}/ includes {target}, from "
                                          f"{other or 'outside the parts'}/; it may include from "
                                          f"{', '.join(sorted(ALLOWED[own]))} only")
    if checked == 0:
        faults.append(f"no source file found under {root}")
    for fault in faults:
        print(fault)
    print(f"{checked} files checked, {len(faults)} wrong includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
