#!/usr/bin/env bash
# wordprobe --help and --version answer on standard output and open no window:
# there is no display here, so a program that tried would fail.
set -euo pipefail
program=$1
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
fail() { echo "FAILED: $*" >&2; exit 1; }

help=$("$program" --help) || fail "--help exited with $?"
grep -q '^Usage: wordprobe' <<<"$help" || fail "--help printed: $help"
version=$("$program" --version) || fail "--version exited with $?"
[[ $version =~ ^wordprobe\ [0-9] ]] || fail "--version printed: $version"
if [ -w /dev/full ]; then
  if "$program" --help >/dev/full 2>/dev/null; then fail "--help reported success into a full device"; fi
fi
echo "PASSED"
