#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line harvester's rows of the speed and memory goals, as ratios measured side by
# side in one run, under LC_ALL=C.UTF-8, best of RUNS after a warm-up read:
#  - on the 1 GiB corpus: trawlix-scan against `cat FILE > /dev/null` (goal: at most 1.3x);
#  - on mail-like text with 2 million distinct addresses (gen_corpus --fresh): trawlix-scan
#    against `sort -f -u` on the list it extracts (goal: at most 0.6x the time, 0.9x the
#    memory), and trawlix-scan --web against the plain run in peak memory (goal: 1.1x);
#  - saving 2 million addresses as a web page against a plain write of the same bytes
#    (bench_export's rows; goal: at most 3x).
# With BASELINE_DIR (the build folder of another version, say the main branch built in /tmp),
# its trawlix-scan runs in the same rounds, interleaved, for before/after figures.
# Prints the machine's load first and last: on a busy machine compare the processor times.
#
#   bench/bench_ratios.sh [BUILD_DIR=build/bench] [DATA_DIR=bench/out] [RUNS=3] [BASELINE_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
data=${2:-$root/bench/out}
runs=${3:-3}
baseline=${4:-}

declare -A scans=([now]=$build/src/cli/trawlix-scan)
[[ -n $baseline ]] && scans[before]=$baseline/src/cli/trawlix-scan
for tool in "${scans[@]}" "$build/bench/gen_corpus" "$build/bench/bench_export"; do
  [[ -x $tool ]] || { echo "missing $tool: build it first" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "GNU time is needed: scripts/install-deps.sh --bench" >&2; exit 2; }

mkdir -p "$data"
corpus=$data/corpus.txt
fresh=$data/fresh2m.txt
[[ -s $corpus ]] || "$build/bench/gen_corpus" "$corpus" 1024
[[ -s $fresh ]] || "$build/bench/gen_corpus" "$fresh" 510 0 --fresh
export LC_ALL=C.UTF-8
list=$fresh.list
[[ -s $list ]] || "${scans[now]}" "$fresh" > "$list"

# Best wall-clock seconds of each command over `runs` rounds, the rounds interleaving the
# commands; for that run also the processor seconds and the peak resident KiB.
declare -A wall cpu peak
measure() { # name=command ...
  local round entry name command times real user system rss
  for ((round = 0; round < runs; round++)); do
    for entry in "$@"; do
      name=${entry%%=*} command=${entry#*=}
      times=$(/usr/bin/time -f '%e %U %S %M' bash -c "$command" 2>&1 > /dev/null | tail -1)
      read -r real user system rss <<< "$times"
      if [[ -z ${wall[$name]:-} ]] || awk -v a="$real" -v b="${wall[$name]}" 'BEGIN { exit !(a < b) }'; then
        wall[$name]=$real
        cpu[$name]=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
        peak[$name]=$rss
      fi
    done
  done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() { printf '| %-34s | %7s | %7s | %9s |\n' "$1" "${wall[$1]}" "${cpu[$1]}" "$((peak[$1] / 1024))"; }
header() {
  printf '| %-34s | %7s | %7s | %9s |\n' command "wall s" "cpu s" "peak MiB"
  printf '|%s|\n' "------------------------------------|---------|---------|-----------"
}

echo "load before: $(uptime)"
echo "$(nproc) processors; LC_ALL=C.UTF-8; best of $runs runs"
echo
cat "$corpus" "$fresh" "$list" > /dev/null # warm-up: the files in the page cache
echo "1 GiB corpus: $corpus"
header
commands=("cat=cat '$corpus'")
for version in "${!scans[@]}"; do commands+=("scan $version=\"${scans[$version]}\" '$corpus'"); done
measure "${commands[@]}"
row cat
for version in "${!scans[@]}"; do
  row "scan $version"
  echo "  $version: trawlix-scan / cat: wall $(ratio "${wall[scan $version]}" "${wall[cat]}")," \
    "cpu $(ratio "${cpu[scan $version]}" "${cpu[cat]}") (goal: wall <= 1.30)"
done

echo
echo "2 million distinct addresses: $fresh ($(wc -l < "$list") in the list)"
header
commands=("sort=sort -f -u '$list'")
for version in "${!scans[@]}"; do
  commands+=("plain $version=\"${scans[$version]}\" '$fresh' -o /dev/null")
  commands+=("web $version=\"${scans[$version]}\" --web '$fresh' -o /dev/null")
done
measure "${commands[@]}"
row sort
for version in "${!scans[@]}"; do
  row "plain $version"
  row "web $version"
done
for version in "${!scans[@]}"; do
  echo "  $version: trawlix-scan / sort -f -u: wall $(ratio "${wall[plain $version]}" "${wall[sort]}")," \
    "cpu $(ratio "${cpu[plain $version]}" "${cpu[sort]}") (goal <= 0.60)," \
    "memory $(ratio "${peak[plain $version]}" "${peak[sort]}") (goal <= 0.90)"
  echo "  $version: --web / plain, peak memory: $(ratio "${peak[web $version]}" "${peak[plain $version]}") (goal <= 1.10)"
done

echo
echo "saving 2 million addresses (bench_export; goal: web page at most 3x the plain write)"
"$build/bench/bench_export" "$data" --runs "$runs" --entries 2000000
echo
echo "load after: $(uptime)"
