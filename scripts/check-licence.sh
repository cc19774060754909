#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source, script or build file does not say its licence in its first lines, and
# names the files.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src tests bench scripts cmake packaging .ci CMakeLists.txt \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name '*.sh' -o -name '*.py' \
  -o -name 'CMakeLists.txt' -o -name '*.cmake' -o -name run \) -print0 2>/dev/null | sort -z)
bad=()
for f in "${files[@]}"; do
  head -n 4 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "no SPDX-License-Identifier line near the top:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "${#files[@]} files say their licence"
