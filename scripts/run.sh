#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds in release mode and starts the desktop program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRAWLIX_BUILD_TESTS=OFF -DTRAWLIX_BUILD_BENCH=OFF
cmake --build "$root/build/release"
exec "$root/build/release/src/gui/app/trawlix"
