#!/usr/bin/env bash
# Times the index against the text scan on the benchmark dictionary of
# bench/scan_bench.sh (generated there into build/bench-data/; run that script
# once first), every figure next to its peer measured in the same run:
#   - building the index with wordprobe-index, as a ratio to one full text scan
#     of the same file, and the builder's peak resident memory;
#   - an index search (whole word, head parts only) against the text scan of
#     the same query, for a frequent, a rare and a missing word.
# Both searches run as wordprobe-search processes, so each time includes the
# start of a process; the cost of that alone is printed for comparison. Then
# the same searches, "the" and a sample of 1,000 head words (BENCH_SAMPLE, each
# BENCH_SAMPLE_RUNS times) are timed inside one process against the one-thread
# scan, each word's runs of the two taking turns (bench/index_search_timing.cpp).
#
#   bench/index_bench.sh [REPETITIONS]      (default 7; the median is compared)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
data="$build/bench-data"
dict="$data/BENCH.DIC"
reps="${1:-7}"

if [ ! -f "$dict" ]; then
  echo "No $dict: run bench/scan_bench.sh first, which generates it." >&2
  exit 1
fi
"$root/scripts/install-deps.sh" time
WORDPROBE_BUILD_DIR="$build" "$root/scripts/build.sh" --target wordprobe-search wordprobe-index \
  index-search-timing
search="$build/tools/wordprobe-search"
indexer="$build/tools/wordprobe-index"
index="$data/index"
settings="$data/index-bench.ini"
: >"$settings"

time_one() {  # microseconds of one run, output through a pipe
  local start end
  start=$(date +%s%N)
  "$@" 2>/dev/null | cat >/dev/null || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
middle() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
# The medians of two commands (given as the names of two arrays), their runs
# taking turns: "median_a median_b".
median_pair() {
  local -n first=$1 second=$2
  local a=() b=() i
  for ((i = 0; i < reps; i++)); do
    a+=("$(time_one "${first[@]}")")
    b+=("$(time_one "${second[@]}")")
  done
  echo "$(middle "${a[@]}") $(middle "${b[@]}")"
}
median() {
  local runs=() i
  for ((i = 0; i < reps; i++)); do runs+=("$(time_one "$@")"); done
  middle "${runs[@]}"
}
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

export LC_ALL=C
cat "$dict" >/dev/null # into the page cache
echo "Dictionary: $dict ($(($(stat -L -c %s "$dict") / 1024 / 1024)) MB), median of $reps runs"
# Other work on the machine moves every figure: the load is part of the record.
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

# The scan on one thread, as the index search runs.
scan=("$search" --settings "$settings" --count --head-only -w --threads 1 --dict "$dict")
indexed=("$search" --settings "$settings" --count --head-only -w --index --index-dir "$index/")

# Building: once for the memory figure, then timed like the scan.
/usr/bin/time -f %M -o "$data/index-time.out" "$indexer" --out "$index" "$dict" 2>/dev/null
build_kb=$(tail -1 "$data/index-time.out")
build_cmd=("$indexer" --out "$index" "$dict")
scan_water=("${scan[@]}" water)
read -r t_build t_full < <(median_pair build_cmd scan_water)
echo
printf '%-22s %9s %9s %8s\n' step ours_s scan_s ours/scan
printf '%-22s %9s %9s %8s\n' build "$(seconds "$t_build")" "$(seconds "$t_full")" "$(ratio "$t_build" "$t_full")"
echo "builder peak resident memory: $((build_kb / 1024)) MB"

echo
printf '%-10s %-10s %9s %9s %9s   %s\n' case word index_s scan_s scan/index "entries (index scan)"
for pair in frequent:water rare:aardvark missing:qxzvq; do
  name=${pair%%:*} word=${pair#*:}
  index_cmd=("${indexed[@]}" "$word")
  scan_cmd=("${scan[@]}" "$word")
  read -r t_index t_scan < <(median_pair index_cmd scan_cmd)
  printf '%-10s %-10s %9s %9s %9s   %s %s\n' "$name" "$word" "$(seconds "$t_index")" \
    "$(seconds "$t_scan")" "$(ratio "$t_scan" "$t_index")" \
    "$("${indexed[@]}" "$word" 2>/dev/null || true)" "$("${scan[@]}" "$word" 2>/dev/null || true)"
done
# The same searches inside one process, without the start of a program; the
# settings file lies on a memory file system, so that the history each search
# writes costs no disk flush in either figure.
echo
echo "In one process (median of $reps):"
TMPDIR=/dev/shm "$build/bench/index-search-timing" "$dict" "$index" "$reps" water the aardvark qxzvq
# A rare word's search takes a fraction of a millisecond, so one pause of the
# machine in a single run can cut its ratio tenfold: each word's figure is the
# median of a few runs (BENCH_SAMPLE_RUNS).
sample_runs="${BENCH_SAMPLE_RUNS:-3}"
echo "A sample of head words, median of $sample_runs runs each:"
TMPDIR=/dev/shm "$build/bench/index-search-timing" "$dict" "$index" "$sample_runs" \
  --sample "${BENCH_SAMPLE:-1000}"

# A word whose index file does not exist: what a search costs without any index work.
t_none=$(median "$search" --settings "$settings" --count --head-only -w --index --index-dir "$data/no-index/" water)
echo "process start and set-up alone (no index file read): $(seconds "$t_none") s"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
