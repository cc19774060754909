#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds in release mode for /usr and makes the Debian package
# build/package/trawlix_<version>-1_<arch>.deb. With --install, also installs that package
# (apt-get brings the Qt 6 runtime it depends on).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/package"
"$root/scripts/install-deps.sh"
# Debian's hardening flags, as its own package builds have them (stack protector, fortified
# functions, read-only relocations bound at start).
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRAWLIX_BUILD_TESTS=OFF -DTRAWLIX_BUILD_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)"
cmake --build "$build"
rm -f "$build"/trawlix_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/trawlix_*.deb)
echo "Package: $deb"

if [ "${1:-}" = --install ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "$deb"
fi
