#!/usr/bin/env bash
# Installs what is missing, builds WordProbe and runs every test.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
export WORDPROBE_BUILD_DIR="$build"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
