#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# trawlix-scan --decode on an mbox of text-only MIME messages (bench/gen_mbox.py) against
# the plain scan of the same file, side by side in one run: the time ratio, and each run's
# peak memory (GNU time's maximum resident set size). The decoded run finds every address
# a reader sees; the plain one also cut ones at quoted-printable line breaks, and none in
# base64 bodies, so the two lists differ.
#
#   bench/bench_mail.sh [BUILD_DIR=build/bench] [DATA_DIR=bench/out] [MiB=1024] [RUNS=1]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
data=${2:-$root/bench/out}
size=${3:-1024}
runs=${4:-1}
scan=$build/src/cli/trawlix-scan
[[ -x $scan ]] || { echo "missing $scan: build the project in $build first" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time: scripts/install-deps.sh --bench" >&2; exit 2; }

mkdir -p "$data"
mbox=$data/mail-$size.mbox
[[ -s $mbox ]] || python3 "$root/bench/gen_mbox.py" "$mbox" "$size"
export LC_ALL=C.UTF-8
timed=$(mktemp)
trap 'rm -f "$timed"' EXIT
cat "$mbox" > /dev/null # warm-up: the file in the page cache

# Runs "$@" $runs times; sets `wall` to the best wall-clock seconds and `peak` to the
# largest resident set (MiB) of all runs.
measure() {
  local seconds kib
  wall= peak=0
  for ((run = 0; run < runs; run++)); do
    /usr/bin/time -o "$timed" -f '%e %M' "$@" > /dev/null 2>&1
    read -r seconds kib < "$timed"
    if [[ -z $wall ]] || awk -v a="$seconds" -v b="$wall" 'BEGIN { exit !(a < b) }'; then
      wall=$seconds
    fi
    peak=$(( kib / 1024 > peak ? kib / 1024 : peak ))
  done
}

printf '%s: %s MiB; best of %s runs; %s processors\n\n' "$mbox" \
  "$(( $(stat -c %s "$mbox") >> 20 ))" "$runs" "$(nproc)"
printf '| %-30s | %8s | %10s |\n' command "wall s" "peak MiB"
printf '|%s|\n' "--------------------------------|----------|------------"
measure "$scan" -q "$mbox"
plain=$wall
printf '| %-30s | %8s | %10s |\n' "trawlix-scan FILE" "$wall" "$peak"
measure "$scan" -q --decode "$mbox"
printf '| %-30s | %8s | %10s |\n' "trawlix-scan --decode FILE" "$wall" "$peak"
echo
echo "--decode time / plain time: $(awk -v a="$wall" -v b="$plain" 'BEGIN { printf "%.2f", a / b }') (aim <= 4)"
