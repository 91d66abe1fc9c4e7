#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the one-face test of the window under Qt's GTK platform theme. GTK needs a display of
# its own, so the test binary runs on X11 in a private X server rather than offscreen.
# Usage: under_gtk.sh WINDOW_TEST
set -euo pipefail
source "$(dirname "$0")/../../scripts/common/xvfb.sh"
scratch_session
start_xvfb "$SCRATCH"
track "$XVFB_PID"
# The test asserts that the theme really loaded: without its plugin Qt would quietly go on
# without it. GTK's accessibility bridge is not wanted here and would look for a session bus.
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3 AVSTAND_EXPECT_PLATFORM_THEME=gtk3 \
    NO_AT_BRIDGE=1
"$1" --gtest_filter='Styles/OneFace.*' | tee "$SCRATCH/run.txt"
# GoogleTest passes a filter that selects nothing: a renamed suite would pass unseen, theme check
# and all.
grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$SCRATCH/run.txt" || {
    echo "under_gtk.sh: no test ran under the GTK platform theme" >&2
    exit 1
}
