#!/usr/bin/env bash
# Every tool prints its version the same way: its name, a blank, the version.
# Usage: version_test.sh VERSION TOOL...
set -uo pipefail

version=$1
shift
failures=0
for tool in "$@"; do
  expected="$(basename "$tool") $version"
  got=$("$tool" --version)
  status=$?
  if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
    echo "FAIL: $tool --version printed [$got] (status $status), expected [$expected]" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
