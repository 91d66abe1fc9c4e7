#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the site and takes the README's picture of the page in headless Chromium.
#   scripts/screenshot-web.sh [OUT.png]        default docs/window-web.png
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
node tests/web/picture.mjs "${1:-docs/window-web.png}"
