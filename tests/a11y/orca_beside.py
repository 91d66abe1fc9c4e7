# SPDX-FileCopyrightText: 2027 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts Orca through its own start script, as `orca ARGS...` would, beside any other Orca of
this user: orca_beside.py ARGS...

The start script refuses to run when any process of the user is named "orca" (a blind
developer's own reader, a second test run), though the tests' Orca has a display, buses and
settings of its own and never meets it. Here that check sees no other, and this Orca takes a
name of its own, so that the user's reader, started or replaced meanwhile, does not see or stop
it either. Nothing else of the start differs.
"""
import importlib.machinery
import importlib.util
import shutil
import sys

NAME = "orca-beside"


def main():
    path = shutil.which("orca")
    if path is None:
        print("orca_beside: orca is not on PATH (scripts/common/install-deps.sh installs it)",
              file=sys.stderr)
        return 1
    loader = importlib.machinery.SourceFileLoader("orca_start_script", path)
    script = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(script)
    for needed in ("otherOrcas", "setProcessName", "main"):
        if not callable(getattr(script, needed, None)):
            print(f"orca_beside: {path} has no {needed}(); this Orca starts otherwise",
                  file=sys.stderr)
            return 1
    set_name = script.setProcessName
    script.otherOrcas = lambda: []
    script.setProcessName = lambda _name: set_name(NAME)
    sys.argv = [path, *sys.argv[1:]]
    return script.main()


if __name__ == "__main__":
    sys.exit(main())
