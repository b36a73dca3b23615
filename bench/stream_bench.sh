#!/usr/bin/env bash
# Measures how wordprobe-search hands its entries on, against ripgrep in the
# same run: counting every line with "e" (`--count e` / `rg -c e`), the whole
# output of that search through a pipe (`e` / `rg e`), and the time until
# `| head -1` has its line and both processes have ended. The runs of all
# cases and both tools take turns, repetition by repetition, so that a change
# in the machine's load falls on both alike. Then the peak resident memory of
# each tool for the count and the whole output.
#
#   bench/stream_bench.sh [REPETITIONS]      (default 7; the median is compared)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
reps="${1:-7}"

"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" edict ripgrep time
WORDPROBE_BUILD_DIR="$build" "$root/scripts/build.sh" --target wordprobe-search
search="$build/tools/wordprobe-search"

# shellcheck source=bench/bench_data.sh
. "$root/bench/bench_data.sh"
settings="$data/stream.ini"
: >"$settings"  # every setting at its default

# Wall time of one command line (run by bash, so that a pipeline is timed as a
# whole), in microseconds.
time_one() {
  local start end
  start=$(date +%s%N)
  bash -c "$1" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

ours="'$search' --settings '$settings' --dict '$dict'"
rg="rg --no-config"
declare -A cmd=(
  [count/ours]="$ours --count e"
  [count/rg]="$rg -c e '$dict'"
  [full/ours]="$ours e | cat"
  [full/rg]="$rg e '$dict' | cat"
  [head/ours]="$ours e | head -1"
  [head/rg]="$rg e '$dict' | head -1"
)
cases=(count full head)
declare -A runs
export LC_ALL=C
cat "$dict" >/dev/null # into the page cache
for ((i = 0; i < reps; i++)); do
  for name in "${cases[@]}"; do
    for tool in ours rg; do runs[$name/$tool]+="$(time_one "${cmd[$name/$tool]}") "; done
  done
done

median() { printf '%s\n' $1 | sort -n | sed -n "$(((reps + 1) / 2))p"; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1e3 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

echo "Dictionary: $dict ($(($(stat -c %s "$dict") / 1024 / 1024)) MB), median of $reps interleaved runs"
printf '%-6s %10s %10s %8s\n' case ours_ms rg_ms ours/rg
for name in "${cases[@]}"; do
  t_ours=$(median "${runs[$name/ours]}")
  t_rg=$(median "${runs[$name/rg]}")
  printf '%-6s %10s %10s %8s\n' "$name" "$(ms "$t_ours")" "$(ms "$t_rg")" "$(ratio "$t_ours" "$t_rg")"
done
echo "counts: ours $(bash -c "${cmd[count/ours]}"), rg $(bash -c "${cmd[count/rg]}")"

echo
echo "Peak resident memory, MB:"
for name in count full; do
  for tool in ours rg; do
    /usr/bin/time -f %M -o "$data/time.out" bash -c "exec ${cmd[$name/$tool]%% | cat} >/dev/null" || true
    printf '  %-6s %-5s %s\n' "$name" "$tool" "$(($(tail -1 "$data/time.out") / 1024))"
  done
done
