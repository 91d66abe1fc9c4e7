#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the site and takes the README's pictures of the page in headless Chromium: the window
# on the desktop, and a phone's screen (Chromium's device emulation).
#   scripts/web/screenshot-web.sh [OUT.png [PHONE.png]]   default docs/window-web.png, docs/window-phone.png
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web/build-web.sh >/dev/null
node tests/web/picture.mjs "${1:-docs/window-web.png}"
node tests/web/picture.mjs "${2:-docs/window-phone.png}" --phone
