#!/usr/bin/env bash
# The job count of the build and test scripts: one per core up to 8, or what
# WORDPROBE_JOBS says; a count that is no positive number is refused.
#   jobs_test.sh SOURCE_DIR
set -euo pipefail

source_dir="$1"
fake="$(mktemp -d)"
trap 'rm -rf "$fake"' EXIT

# The count as the scripts work it out on a machine with CORES cores.
jobs_on() {
  local cores="$1"
  printf '#!/bin/sh\necho %s\n' "$cores" >"$fake/nproc"
  chmod +x "$fake/nproc"
  PATH="$fake:$PATH" bash -c 'source "$1"; wordprobe_jobs' _ "$source_dir/scripts/jobs.sh"
}

failures=0
expect() {
  local what="$1" want="$2" got="$3"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: want '$want', got '$got'" >&2
    failures=$((failures + 1))
  fi
}

expect "one core" 1 "$(jobs_on 1)"
expect "two cores" 2 "$(jobs_on 2)"
expect "eight cores" 8 "$(jobs_on 8)"
expect "64 cores" 8 "$(jobs_on 64)"
expect "override above the bound" 32 "$(WORDPROBE_JOBS=32 jobs_on 64)"
expect "override below the cores" 3 "$(WORDPROBE_JOBS=3 jobs_on 64)"
for bad in 0 -2 x 4x; do
  if WORDPROBE_JOBS="$bad" jobs_on 4 >/dev/null 2>&1; then
    echo "FAIL: WORDPROBE_JOBS='$bad' was accepted" >&2
    failures=$((failures + 1))
  fi
done
# An empty override is no override.
expect "empty override" 4 "$(WORDPROBE_JOBS= jobs_on 4)"

# Every script that runs jobs side by side takes its count from here.
for script in build.sh test.sh fuzz.sh; do
  if grep -n 'nproc' "$source_dir/scripts/$script"; then
    echo "FAIL: scripts/$script counts the cores itself" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
