#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for a
# given number of seconds, starting from its seed corpus in fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh [seconds] [target...]     (default: 60 seconds, every target)
#
# WORDPROBE_FUZZ_JOBS targets run side by side (default 3). Inputs found on the
# way are kept in build-fuzz/corpus/<target>/ (the checked-in seeds are never
# changed); a failing input is written to build-fuzz/findings/ and makes the
# script fail. An input that takes more than 30 seconds counts as a hang (none
# needs more than milliseconds; the margin is for a busy machine). Each target's
# log is build-fuzz/logs/<target>.log.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
jobs="${WORDPROBE_FUZZ_JOBS:-3}"
# shellcheck source=scripts/jobs.sh
source "$root/scripts/jobs.sh"
build_jobs="$(wordprobe_jobs)"

# Debian's clang brings libFuzzer's runtime and the sanitizers with it.
"$root/scripts/install-deps.sh" clang cmake ninja-build pkg-config libgtest-dev libgmock-dev
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DWORDPROBE_FUZZ=ON -DWORDPROBE_BUILD_DESKTOP=OFF >/dev/null
cmake --build "$build" -j"$build_jobs" --target fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/*_fuzzer.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

# Lines longer than a piece (6,117 bytes) must be reachable by the scanner.
max_len() {
  case "$1" in
    scanner_fuzzer) echo 20000 ;;
    *) echo 4096 ;;
  esac
}

# The settings and index targets write files and flush them; a memory-backed
# folder keeps that cheap.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

mkdir -p "$build/logs" "$build/findings"
run_one() {
  local target="$1"
  local corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  "$build/fuzz/$target" "$corpus" "$root/fuzz/corpus/$target" \
    -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=30 -rss_limit_mb=1024 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    >"$build/logs/$target.log" 2>&1
  echo $? >"$build/logs/$target.rc"
}

for target in "${targets[@]}"; do
  [ -x "$build/fuzz/$target" ] || { echo "No fuzz target $target" >&2; exit 2; }
done
running=0
for target in "${targets[@]}"; do
  rm -f "$build/logs/$target.rc"
  (set +e; run_one "$target") &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=()
for target in "${targets[@]}"; do
  status="$(cat "$build/logs/$target.rc" 2>/dev/null || echo 1)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log" | tail -1)"
  if [ "$status" -eq 0 ]; then
    echo "$target: clean, ${runs:-?} executions in $seconds s"
  else
    echo "$target: FAILED after ${runs:-?} executions (exit $status)"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failing targets: ${failed[*]} (see $build/logs/ and $build/findings/)" >&2
  exit 1
fi
