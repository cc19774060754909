#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs the whole test suite without a display (the one
# test that needs a real X server, tst_xprogress, starts its own Xvfb).
# Exits non-zero on any build or test failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAWLIX_BUILD_TESTS=ON
cmake --build "$root/build/test"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$root/build/test" --output-on-failure --timeout 600 "$@"
