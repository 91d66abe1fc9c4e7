#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the site (scripts/web/build-web.sh) and runs the browser tests (tests/web) in Debian's
# Chromium (headless, driven by playwright-core), Firefox ESR (puppeteer-core over WebDriver BiDi)
# and WebKitGTK (WebKitWebDriver), the last two in a private X server, then listens to the page
# with Orca in each of them (tests/a11y/orca_page.py). Fails as well when the site
# a browser fetches, gzipped, grows past its limit, and when a file of it names a folder of the
# machine it was built on. AVSTAND_WEB_ENGINES="chromium webkit" picks
# engines.
set -euo pipefail
cd "$(dirname "$0")/../.."
# The expected pictures are taken by hand and looked at before they are committed; a test run
# that rewrote them would compare them with themselves.
if [ -n "${AVSTAND_WEB_UPDATE:-}" ]; then
    echo "AVSTAND_WEB_UPDATE is for node --test run by hand (README); the test run refuses it" >&2
    exit 1
fi
scripts/common/install-deps.sh
# The build may start its folder afresh, so its output is kept outside it.
log=$(mktemp)
scripts/web/build-web.sh | tee "$log"
gz=$(sed -n 's/.*, \([0-9]*\) KiB gzipped$/\1/p' "$log" | tail -n 1)
rm -f "$log"
# The size the site has come down to (1819 KiB, 1537 KiB with brotli), so that nothing adds to it
# unnoticed; it was 2566 before Qt's style icons, HarfBuzz's signatures, FreeType's other drivers,
# the locales' month and day names and Tahoma's other scripts went, and 2034 before PCRE2,
# QRhi's backends, libc++'s locales, the labels' text control, the program binary cache and a few
# more of Qt's features went.
limit=1840
if [ -z "$gz" ] || [ "$gz" -gt "$limit" ]; then
    echo "the site is ${gz:-?} KiB gzipped, more than its limit of $limit KiB" >&2
    exit 1
fi
echo "the site is $gz KiB gzipped, within its limit of $limit KiB"
# Built anywhere, the site is the same: no file of it, nor of its compressed twins, names the
# checkout, the build folder, the home or the Qt in the cache.
# shellcheck source=qt-wasm-env.sh
. scripts/web/qt-wasm-env.sh
scripts/web/check-site-paths.py build-web/site "$PWD" "$PWD/build-web" "$HOME" "$(qt_wasm_prefix)" \
    "$(/usr/bin/em-config CACHE)"
# Firefox has WebGL only in a window; Mesa draws it in Xvfb.
# shellcheck source=xvfb.sh
. scripts/common/xvfb.sh
scratch_session
start_xvfb "$SCRATCH"
track "$XVFB_PID"
# Each case has five minutes (the test files say so); a whole file, with its three engines, 25.
# The cases are counted per engine from a JUnit report beside the usual output: an engine asked
# for that ran no case, and a case skipped, fail the run (check-web-cases.py). So do more starts
# made once more after WebKit's own crash than a sound page needs, counted from the file the
# tests write each start to (AVSTAND_WEB_STARTS).
read -ra engines <<<"${AVSTAND_WEB_ENGINES:-chromium firefox webkit}"
report=$(mktemp --suffix=.xml)
starts=$(mktemp)
rc=0
AVSTAND_WEB_STARTS=$starts node --test --test-concurrency=1 --test-timeout=1500000 \
    --test-reporter=spec --test-reporter-destination=stdout --test-reporter=junit \
    --test-reporter-destination="$report" tests/web/ || rc=$?
# Orca itself on the page in each engine, the browser in a window (check_a11y.sh's own X server
# and session bus). One Orca at a time. A session whose page's program WebKit stopped (exit 3,
# orca_page.py) is made once more, and counted with the browser cases' starts made once more.
for engine in "${engines[@]}"; do
    echo "== Orca on the page in $engine"
    for attempt in 1 2; do
        echo "$engine start" >>"$starts"
        orca_rc=0
        AVSTAND_ENGINE=$engine timeout 5m tests/a11y/check_a11y.sh tests/a11y/browser.sh \
            orca_page.py --window-manager || orca_rc=$?
        if [ "$orca_rc" -ne 3 ] || [ "$attempt" -eq 2 ]; then
            break
        fi
        echo "$engine once more: Orca's session, the page's program stopped" >>"$starts"
        echo "== Orca on the page in $engine, once more: WebKit stopped the page's program"
    done
    [ "$orca_rc" -eq 0 ] || rc=1
done
scripts/web/check-web-cases.py --starts "$starts" "$report" "${engines[@]}" || rc=1
rm -f "$report" "$starts"
exit "$rc"
