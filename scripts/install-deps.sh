#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (Xvfb for the test that needs
# a real X server); skips apt when all is present.
# With --bench, also what the benchmarks under bench/ compare against (ripgrep).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  locales
  # tst_xprogress runs under its own X server; the xcb platform plugin needs the cursor library
  xvfb libxcb-cursor0
)
[ "${1:-}" = --bench ] && packages+=(ripgrep)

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
