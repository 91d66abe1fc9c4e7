#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Has lintian check a Debian package of the program, of any architecture, and prints its report.
# Fails on any error or warning, and on any informational tag not named below with its reason.
# Usage: lintian_check.sh DEB
set -euo pipefail
deb=$1

# The informational tags lintian may still give are these, each for its reason:
#   - hardening-no-bindnow, hardening-no-fortify-functions: the project builds with its own
#     flags and leaves hardening to the distribution. A Debian build configures with the flags of
#     dpkg-buildflags in the environment (CPPFLAGS folded into CXXFLAGS, as debhelper does), which
#     bring -D_FORTIFY_SOURCE and -z now; forcing them here would also reach the -O0 and
#     sanitizer builds, where fortification does not work.
# Any other informational tag fails too, until it is fixed or named here with its reason.
allowed_info=(hardening-no-bindnow hardening-no-fortify-functions)
report=$(mktemp)
trap 'rm -f "$report"' EXIT
lintian --info --display-info --fail-on error,warning "$deb" >"$report" 2>&1 || {
    cat "$report" >&2
    echo "FAIL: lintian reports an error or a warning on $(basename "$deb")" >&2
    exit 1
}
while read -r kind _ tag _; do
    [ "$kind" = "I:" ] || continue
    if ! printf '%s\n' "${allowed_info[@]}" | grep -qx "$tag"; then
        echo "FAIL: lintian gives the informational tag $tag, which this check does not name" >&2
        exit 1
    fi
done <"$report"
cat "$report"
