#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Serves the site (build-web/site, from scripts/web/build-web.sh) on a free port and opens the
# program's page in ENGINE (chromium, firefox or webkit) as a user would, in a window, its
# accessibility on for a screen reader. Ends the browser and the server on SIGTERM.
# Usage: browser.sh ENGINE [SITE], or with ENGINE in AVSTAND_ENGINE and SITE in AVSTAND_SITE
set -euo pipefail
engine=${1:-${AVSTAND_ENGINE:-}}
root=$(cd "$(dirname "$0")/../.." && pwd)
site=${2:-${AVSTAND_SITE:-$root/build-web/site}}
scratch=$(mktemp -d)
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM

node "$root/scripts/web/serve-web.mjs" "$site" 0 >"$scratch/server" &
pids+=($!)
for _ in $(seq 100); do
    url=$(sed -n 's|.*\(http://127.0.0.1:[0-9]*/\).*|\1|p' "$scratch/server")
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || { echo "browser.sh: the site's server did not start" >&2; exit 1; }

case $engine in
chromium)
    # As root Chromium's sandbox cannot start.
    sandbox=()
    [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
    chromium "${sandbox[@]}" --force-renderer-accessibility --user-data-dir="$scratch/profile" \
        --no-first-run --disable-background-networking --disable-component-update \
        --disable-default-apps --disable-gpu --use-angle=swiftshader --enable-unsafe-swiftshader \
        --window-size=800,640 --window-position=0,0 "$url" &
    ;;
firefox)
    mkdir -p "$scratch/profile"
    printf 'user_pref("browser.shell.checkDefaultBrowser", false);\n' >"$scratch/profile/user.js"
    GNOME_ACCESSIBILITY=1 firefox-esr --no-remote --profile "$scratch/profile" \
        --width 800 --height 640 "$url" &
    ;;
webkit)
    /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser --geometry=800x640 "$url" &
    ;;
*)
    echo "browser.sh: no engine $engine" >&2
    exit 2
    ;;
esac
pids+=($!)
wait "${pids[-1]}"
