#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# trawlix-scan --decode on a gzip of the ~1 GiB corpus against the pipe a user would write
# without it, `zcat FILE | trawlix-scan -`, side by side in one run; both must give the same
# list. Also shown for scale: `zcat FILE > /dev/null` and trawlix-scan on the plain corpus.
# Every command runs RUNS times after a warm-up read; the best wall-clock time counts, and
# the processor time (user + system) of that run is shown too.
#
#   bench/bench_decode.sh [BUILD_DIR=build/bench] [DATA_DIR=bench/out] [RUNS=3]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
data=${2:-$root/bench/out}
runs=${3:-3}
scan=$build/src/cli/trawlix-scan

for tool in "$scan" "$build/bench/gen_corpus"; do
  [[ -x $tool ]] || { echo "missing $tool: build the project in $build first" >&2; exit 2; }
done

mkdir -p "$data"
corpus=$data/corpus.txt
packed=$data/corpus.txt.gz
[[ -s $corpus ]] || "$build/bench/gen_corpus" "$corpus" 1024
[[ -s $packed && $packed -nt $corpus ]] || gzip -6 -c "$corpus" > "$packed"
export LC_ALL=C.UTF-8

# Runs the shell command $1 $runs times; sets `wall` to the best wall-clock seconds and
# `cpu` to the user + system seconds of that run.
measure() {
  local TIMEFORMAT='%R %U %S' times real user system
  wall=
  for ((run = 0; run < runs; run++)); do
    times=$({ time bash -c "$1" > /dev/null 2>&1; } 2>&1)
    read -r real user system <<< "$times"
    if [[ -z $wall ]] || awk -v a="$real" -v b="$wall" 'BEGIN { exit !(a < b) }'; then
      wall=$real
      cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
    fi
  done
}
mib() { awk -v bytes="$(stat -c %s "$1")" 'BEGIN { printf "%.0f", bytes / 1048576 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The same list both ways, or the times mean nothing.
listed=$(mktemp -d)
trap 'rm -rf "$listed"' EXIT
"$scan" -q --decode "$packed" > "$listed/decoded"
zcat "$packed" | "$scan" -q - > "$listed/piped"
cmp -s "$listed/decoded" "$listed/piped" || { echo "the two lists differ" >&2; exit 1; }

cat "$corpus" "$packed" > /dev/null # warm-up: both files in the page cache
echo "corpus: $corpus ($(mib "$corpus") MiB), gzip -6: $(mib "$packed") MiB; best of $runs runs;" \
     "$(nproc) processors; both lists equal ($(wc -l < "$listed/piped") addresses)"
echo
printf '| %-44s | %8s | %8s |\n' command "wall s" "cpu s"
printf '|%s|\n' "----------------------------------------------|----------|----------"
declare -A walls
row() { # name, command
  measure "$2"
  walls[$1]=$wall
  printf '| %-44s | %8s | %8s |\n' "$1" "$wall" "$cpu"
}
row "zcat FILE.gz > /dev/null" "zcat '$packed'"
row "trawlix-scan FILE (not compressed)" "'$scan' -q '$corpus'"
row "zcat FILE.gz | trawlix-scan -" "zcat '$packed' | '$scan' -q -"
row "trawlix-scan --decode FILE.gz" "'$scan' -q --decode '$packed'"
echo
echo "trawlix-scan --decode time / zcat pipe time:" \
     "$(ratio "${walls[trawlix-scan --decode FILE.gz]}" "${walls[zcat FILE.gz | trawlix-scan -]}") (target <= 1.00)"
