#!/usr/bin/env bash
# Installs what is missing, builds WordProbe and runs every test: once in the
# normal build (build/), then once more in a build with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (build-asan/), where a memory
# error, a leak or undefined behaviour fails the test that caused it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
export WORDPROBE_BUILD_DIR="$build"
asan_build="${WORDPROBE_ASAN_BUILD_DIR:-$root/build-asan}"
# shellcheck source=scripts/jobs.sh
source "$root/scripts/jobs.sh"
build_jobs="$(wordprobe_jobs)"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$build_jobs"

echo "Running the tests again with the sanitizers ($asan_build)" >&2
cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWORDPROBE_SANITIZE=ON >/dev/null
cmake --build "$asan_build" -j"$build_jobs"
cd "$asan_build"
# Leaks of third-party libraries only are suppressed (see tests/lsan.supp).
ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:strict_string_checks=1 \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$build_jobs"
