#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the site and measures, in headless Chromium, the time from navigation to the first frame
# that shows the window (bench/web/first_frame.mjs). RUNS loads each way (5 by default).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web/build-web.sh >/dev/null
node bench/web/first_frame.mjs "${RUNS:-5}"
