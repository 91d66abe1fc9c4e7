#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the site (scripts/web/build-web.sh) and serves it on 127.0.0.1, printing the address to open
# in a browser. PORT chooses the port (8080 by default).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web/build-web.sh
exec node scripts/web/serve-web.mjs build-web/site "${PORT:-8080}"
