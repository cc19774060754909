#!/usr/bin/env bash
# trawlix-scan against the tools a user would otherwise reach for, side by side in one run:
#  - on a ~1 GiB corpus: `cat FILE > /dev/null`, `trawlix-scan FILE`, and ripgrep and grep
#    pipelines that cut out the same tokens (runs of address characters holding an "@",
#    without the address test, so they do less than trawlix-scan) followed by `sort -u -f`;
#  - on 2 million distinct addresses, one per line: trawlix-scan and `sort -f -u`.
# Every command runs RUNS times after a warm-up read; the best wall-clock time counts, and
# the processor time (user + system) of that run is shown too, the steadier figure on a
# busy machine. Needs ripgrep (`rg`).
#
#   bench/bench_cli.sh [BUILD_DIR=build/release] [DATA_DIR=bench/out] [RUNS=3]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
data=${2:-$root/bench/out}
runs=${3:-3}
scan=$build/src/cli/trawlix-scan

for tool in "$scan" "$build/bench/gen_corpus" "$build/bench/gen_addresses"; do
  [[ -x $tool ]] || { echo "missing $tool: build the project in $build first" >&2; exit 2; }
done
command -v rg > /dev/null || { echo "ripgrep is needed: scripts/install-deps.sh --bench" >&2; exit 2; }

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
