#!/usr/bin/env bash
# Configures and builds WordProbe in build/ (Release with debug information).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
# shellcheck source=scripts/jobs.sh
source "$root/scripts/jobs.sh"
build_jobs="$(wordprobe_jobs)"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$build_jobs" "$@"
