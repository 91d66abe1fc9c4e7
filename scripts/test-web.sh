#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the site (scripts/build-web.sh) and runs the browser tests (tests/web) in Debian's
# headless Chromium, driven by playwright-core. Fails as well when the site a browser fetches,
# gzipped, passes 5 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
mkdir -p build-web
scripts/build-web.sh | tee build-web/build.log
gz=$(sed -n 's/.*, \([0-9]*\) KiB gzipped$/\1/p' build-web/build.log | tail -n 1)
if [ -z "$gz" ] || [ "$gz" -gt 5120 ]; then
    echo "the site is ${gz:-?} KiB gzipped, more than 5 MB" >&2
    exit 1
fi
# A case that hangs fails after five minutes rather than holding up the run.
node --test --test-concurrency=1 --test-timeout=300000 tests/web/
