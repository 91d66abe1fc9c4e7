#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ source of the project is not formatted by .clang-format, or when a source,
# script or build file does not name its licence (an SPDX line within its first three lines).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find calc ui tests bench -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run -Werror "${files[@]}"
echo "${#files[@]} files formatted"

mapfile -t sources < <(find . -path ./.git -prune -o -path './build*' -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.py' -o -name '*.sh' -o -name '*.cmake' \
    -o -name CMakeLists.txt -o -name '*.in' -o -name '*.qrc' -o -name '*.desktop' \
    -o -name '*.1' -o -name '*.supp' -o -path ./.ci/run \) -print | grep -v '^./dist/copyright.in$' | sort)
missing=0
for f in "${sources[@]}"; do
    if ! head -n3 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
        echo "$f: no SPDX-License-Identifier line" >&2
        missing=1
    fi
done
[ "$missing" -eq 0 ]
echo "${#sources[@]} files name their licence"
