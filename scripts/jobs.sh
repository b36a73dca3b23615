# Sourced by the build, test and fuzz scripts: how many jobs the compiler and
# ctest run side by side. WORDPROBE_JOBS sets it; otherwise one per core, but
# at most 8: a small machine gets no more jobs than cores, and a large shared
# one is not filled with compilers and sanitizer runs that each take a lot of
# memory.
wordprobe_jobs() {
  local jobs="${WORDPROBE_JOBS:-}"
  if [ -n "$jobs" ]; then
    if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
      echo "WORDPROBE_JOBS must be a positive whole number, not '$jobs'" >&2
      return 1
    fi
    echo "$jobs"
    return
  fi
  jobs="$(nproc 2>/dev/null || echo 1)"
  [ "$jobs" -gt 8 ] && jobs=8
  echo "$jobs"
}
