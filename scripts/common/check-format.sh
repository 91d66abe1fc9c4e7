#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ source of the project is not formatted by .clang-format, or when a file of the
# checkout does not state its copyright and licence as REUSE asks (in its header, or in
# .reuse/dep5 for files that cannot carry one), checked by reuse lint.
set -euo pipefail
cd "$(dirname "$0")/../.."
mapfile -t files < <(find calc ui tests bench -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run -Werror "${files[@]}"
echo "${#files[@]} files formatted"

reuse lint --quiet || {
    reuse lint >&2 || true
    exit 1
}
echo "every file states its copyright and licence"
