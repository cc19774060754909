#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, running, testing and packaging need on Debian 12; skips apt when
# all is present.
# The tests run permission cases through setpriv (util-linux) and windows on an Xvfb of their
# own, driven by xdotool and read back with xprop (x11-utils) and xclip.
# With --bench, also what the benchmarks under bench/ compare against and measure with
# (ripgrep, GNU time).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libarchive-dev libpoppler-cpp-dev libpoppler-glib-dev
  # mail, and the checks libarchive leaves out (a gzip member's CRC, an xz dictionary)
  libgmime-3.0-dev zlib1g-dev liblzma-dev
  # the mail tests build their messages with Python's email package
  python3
  locales
  util-linux
  # The tests under a real X server: the xcb platform plugin needs the cursor library
  xvfb libxcb-cursor0 x11-utils xdotool
  # and read the clipboard with xclip
  xclip
  # the format check of the test suite
  clang-format
  # the manual page and the Debian package, and what the package test checks them with
  help2man dpkg-dev file lintian desktop-file-utils appstream man-db
)
[ "${1:-}" = --bench ] && packages+=(ripgrep time)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
