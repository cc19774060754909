#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# trawlix-scan against the tools a user would otherwise reach for, side by side in one run:
#  - on a ~1 GiB corpus: `cat FILE > /dev/null`, `trawlix-scan FILE`, and ripgrep and grep
#    pipelines that cut out the same tokens (runs of address characters holding an "@",
#    without the address test, so they do less than trawlix-scan) followed by `sort -u -f`;
#  - on 2 million distinct addresses, one per line: trawlix-scan and `sort -f -u`;
#  - on a folder of 60,000 small files, each with one address of its own: trawlix-scan
#    and `find DIR -type f -exec cat {} +` (the cost must grow with the files, not with
#    files times list);
#  - on mail-like text holding about 2 million distinct addresses (gen_corpus --fresh),
#    under LC_ALL=C.UTF-8: trawlix-scan against `sort -f -u` on the list it extracts, in
#    time and in peak resident memory, with the bytes per distinct address;
#  - with --large, also on such text holding about 20 million distinct addresses (5 GB,
#    made in DATA_DIR and deleted afterwards): the time per address against the 2 million.
# Every command runs RUNS times after a warm-up read; the best wall-clock time counts, and
# the processor time (user + system) of that run is shown too, the steadier figure on a
# busy machine. Needs ripgrep (`rg`) and GNU time (`/usr/bin/time`).
#
#   bench/bench_cli.sh [BUILD_DIR=build/bench] [DATA_DIR=bench/out] [RUNS=3] [--large]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
data=${2:-$root/bench/out}
runs=${3:-3}
large=${4:-}
scan=$build/src/cli/trawlix-scan

for tool in "$scan" "$build/bench/gen_corpus" "$build/bench/gen_addresses" "$build/bench/gen_files"; do
  [[ -x $tool ]] || { echo "missing $tool: build the project in $build first" >&2; exit 2; }
done
command -v rg > /dev/null || { echo "ripgrep is needed: scripts/install-deps.sh --bench" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time is needed: scripts/install-deps.sh --bench" >&2; exit 2; }

mkdir -p "$data"
corpus=$data/corpus.txt
addresses=$data/addresses2m.txt
[[ -s $corpus ]] || "$build/bench/gen_corpus" "$corpus" 1024
[[ -s $addresses ]] || "$build/bench/gen_addresses" "$addresses" 2000000

# The C locale is the fastest setting for grep and sort; the list's order is case-insensitive
# in it for all three tools.
export LC_ALL=C
pattern='[-.@A-Z_a-z]*@[-.@A-Z_a-z]*'

# Runs the shell command $1 $runs times; sets `wall` to the best wall-clock seconds and
# `cpu` to the user + system seconds of that run.
# Also sets `peak` to the largest resident size, in KiB, of the processes of that run
# (for a pipeline or find + cat, of the largest one).
measure() {
  local times real user system rss
  wall=
  for ((run = 0; run < runs; run++)); do
    times=$(/usr/bin/time -f '%e %U %S %M' bash -c "$1" 2>&1 > /dev/null | tail -1)
    read -r real user system rss <<< "$times"
    if [[ -z $wall ]] || awk -v a="$real" -v b="$wall" 'BEGIN { exit !(a < b) }'; then
      wall=$real
      peak=$rss
      cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
    fi
  done
}

mib() { awk -v bytes="$(stat -c %s "$1")" 'BEGIN { printf "%.0f", bytes / 1048576 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

cat "$corpus" "$addresses" > /dev/null # warm-up: both files in the page cache
size=$(mib "$corpus")
echo "corpus: $corpus ($size MiB); best of $runs runs; LC_ALL=C; $(nproc) processors"
echo
printf '| %-44s | %8s | %8s | %8s | %13s |\n' command "wall s" "cpu s" "MiB/s" "time / cat"
printf '|%s|\n' "----------------------------------------------|----------|----------|----------|---------------"
declare -A walls
row() { # name, command
  measure "$2"
  walls[$1]=$wall
  printf '| %-44s | %8s | %8s | %8s | %13s |\n' "$1" "$wall" "$cpu" \
    "$(awk -v s="$size" -v t="$wall" 'BEGIN { printf "%.0f", s / t }')" "$(ratio "$wall" "${walls[cat]:-$wall}")"
}
row cat "cat '$corpus'"
row trawlix-scan "'$scan' '$corpus'"
row "rg -o -a PATTERN | sort -u -f" "rg -o -a '$pattern' '$corpus' | sort -u -f"
row "grep -o -a -E PATTERN | sort -u -f" "grep -o -a -E '$pattern' '$corpus' | sort -u -f"

fastest=${walls["rg -o -a PATTERN | sort -u -f"]}
grepped=${walls["grep -o -a -E PATTERN | sort -u -f"]}
awk -v g="$grepped" -v f="$fastest" 'BEGIN { exit !(g < f) }' && fastest=$grepped
echo
echo "trawlix-scan throughput / cat throughput: $(ratio "${walls[cat]}" "${walls[trawlix-scan]}") (target >= 0.50)"
echo "faster pipeline time / trawlix-scan time: $(ratio "$fastest" "${walls[trawlix-scan]}")"

echo
echo "addresses: $addresses ($(wc -l < "$addresses") lines, $(mib "$addresses") MiB)"
echo
printf '| %-44s | %8s | %8s |\n' command "wall s" "cpu s"
printf '|%s|\n' "----------------------------------------------|----------|----------"
measure "sort -f -u '$addresses'"
sorted=$wall
printf '| %-44s | %8s | %8s |\n' "sort -f -u" "$wall" "$cpu"
measure "'$scan' '$addresses'"
printf '| %-44s | %8s | %8s |\n' trawlix-scan "$wall" "$cpu"
echo
echo "trawlix-scan time / sort -f -u time: $(ratio "$wall" "$sorted") (target <= 2.00)"

export LC_ALL=C.UTF-8
files=$data/files60k
[[ -d $files ]] || "$build/bench/gen_files" "$files" 60000
find "$files" -type f -exec cat {} + > /dev/null
echo
echo "many files: $files ($(find "$files" -type f | wc -l) files, one new address each); LC_ALL=C.UTF-8"
echo
printf '| %-44s | %8s | %8s |\n' command "wall s" "cpu s"
printf '|%s|\n' "----------------------------------------------|----------|----------"
measure "find '$files' -type f -exec cat {} +"
catted=$wall
printf '| %-44s | %8s | %8s |\n' "find DIR -type f -exec cat {} +" "$wall" "$cpu"
measure "'$scan' '$files'"
printf '| %-44s | %8s | %8s |\n' "trawlix-scan DIR" "$wall" "$cpu"
echo
echo "trawlix-scan time / find + cat time: $(ratio "$wall" "$catted") (target <= 2.00)"

# Runs trawlix-scan on the text $1 and sort -f -u on the list it extracts; prints a table
# row for each and sets scan_wall, sort_wall, distinct and scan_peak.
distinct_rows() {
  local list=$1.list
  [[ -s $list ]] || "$scan" "$1" > "$list"
  distinct=$(wc -l < "$list")
  cat "$1" "$list" > /dev/null
  measure "'$scan' '$1'"
  scan_wall=$wall scan_peak=$peak
  printf '| %-44s | %8s | %8s | %8s | %9s |\n' "trawlix-scan TEXT ($2)" "$wall" "$cpu" "$((peak / 1024))" \
    "$(awk -v k="$peak" -v n="$distinct" 'BEGIN { printf "%.0f", k * 1024 / n }')"
  measure "sort -f -u '$list'"
  sort_wall=$wall
  printf '| %-44s | %8s | %8s | %8s | %9s |\n' "sort -f -u LIST ($2)" "$wall" "$cpu" "$((peak / 1024))" \
    "$(awk -v k="$peak" -v n="$distinct" 'BEGIN { printf "%.0f", k * 1024 / n }')"
}

fresh=$data/fresh2m.txt
[[ -s $fresh ]] || "$build/bench/gen_corpus" "$fresh" 510 0 --fresh
measure "'$scan' /dev/null"
idle=$peak
echo
echo "distinct addresses: $fresh ($(mib "$fresh") MiB); LC_ALL=C.UTF-8; trawlix-scan idle: $((idle / 1024)) MiB"
echo
printf '| %-44s | %8s | %8s | %8s | %9s |\n' command "wall s" "cpu s" "peak MiB" "B/address"
printf '|%s|\n' "----------------------------------------------|----------|----------|----------|-----------"
distinct_rows "$fresh" 2M
small_distinct=$distinct small_wall=$scan_wall
echo
echo "$small_distinct distinct addresses"
echo "trawlix-scan time / sort -f -u time: $(ratio "$scan_wall" "$sort_wall") (target <= 1.00)"
echo "trawlix-scan peak / sort -f -u peak: $(ratio "$scan_peak" "$peak") (target <= 1.00)"
echo "bytes per distinct address over idle: $(awk -v k="$scan_peak" -v i="$idle" -v n="$small_distinct" 'BEGIN { printf "%.0f", (k - i) * 1024 / n }') (target <= 100)"

if [[ $large == --large ]]; then
  big=$data/fresh20m.txt
  "$build/bench/gen_corpus" "$big" 5100 0 --fresh
  echo
  runs=1 distinct_rows "$big" 20M
  rm -f "$big" "$big.list"
  echo
  echo "$distinct distinct addresses"
  echo "time per address, 20M / 2M: $(awk -v a="$scan_wall" -v n="$distinct" -v b="$small_wall" -v m="$small_distinct" \
    'BEGIN { printf "%.2f", (a / n) / (b / m) }') (target <= 1.50)"
fi
