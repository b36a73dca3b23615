#!/usr/bin/env bash
# The desktop program through a search of a million entries, against the
# command line's count of the same search, in one interleaved run:
#   bench/desktop_bench.sh [REPETITIONS]
# Each repetition runs `wordprobe-search --count`, the same search writing
# every entry (to /dev/null), and then desktop-event-gaps (offscreen), which
# makes three searches from the results view: a first one, a next one that
# begins by freeing a million entries, and one with the duplicate check and
# the sort. Then the same for quick mode over a folder of 100,000 small files.
# Prints the medians, the ratios desktop ÷ count and desktop ÷ full output,
# and the longest gap in event processing (a timer pings every 2 ms).
# DESKTOP_BENCH_BEFORE=PATH names a desktop-event-gaps built from an earlier
# commit: it then runs in every repetition too, for a before-and-after.
# DESKTOP_BENCH_QUICK=0 leaves the quick-mode case out.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
reps="${1:-5}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4 --target wordprobe-search desktop-event-gaps >/dev/null

data="$build/bench-data/desktop"
big="$data/big"
many="$data/many"
generator_version=2

# A million lines that hold "probe", of every kind of line the sort tells
# apart, every tenth repeating an earlier one (with a letter in other case) so
# that the duplicate check has work; ■ is 0x81 0xA1, ● 0x81 0x9C.
generate_big() {
  mkdir -p "$big"
  awk 'BEGIN {
    for (i = 0; i < 1000000; i++) {
      repeat = i % 10 == 9
      n = repeat ? i - 7 : i
      k = n % 5
      a = repeat ? "A" : "a"
      if (k == 0) line = "\201\241probe" n " : " a " word of the bench, number " n
      else if (k == 1) line = "\201\234probe" n " fish : " a " derived entry " n
      else if (k == 2) line = "* " a "n example with probe" n " in it."
      else if (k == 3) line = "probe" n " : " a " translation " n
      else line = a " plain line with probe" n " and nothing else"
      printf "%s\r\n", line
    }
  }' >"$big/BIG.DIC.tmp"
  mv "$big/BIG.DIC.tmp" "$big/BIG.DIC"
}

# 100,000 files of two lines each in one folder, one hit in each.
generate_many() {
  mkdir -p "$many"
  awk -v dir="$many" 'BEGIN {
    for (i = 0; i < 100000; i++) {
      f = sprintf("%s/D%06d.DIC", dir, i)
      printf "\201\241probe%d : one\r\nnothing here\r\n", i >f
      close(f)
    }
  }'
}

if [ "$(cat "$data/stamp" 2>/dev/null)" != "$generator_version" ]; then
  echo "Generating $data ..." >&2
  rm -rf "$data"
  generate_big
  generate_many
  echo "$generator_version" >"$data/stamp"
fi

settings="$(mktemp -d)"
trap 'rm -rf "$settings"' EXIT
search="$build/tools/wordprobe-search"
gaps="$build/bench/desktop-event-gaps"
now_ms() { date +%s%N | awk '{ printf "%.1f", $1 / 1e6 }'; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One case: REPETITIONS × (the command line's count, then the desktop program),
# both searching the folder registered as the main dictionary.
run_case() {
  local label="$1" dir="$2" pattern="$3" mode="$4" modename="$5"
  local cli_times=() full_times=() results="$settings/results.txt" before="$settings/before.txt"
  local counts="$settings/counts.txt"
  : >"$results"
  : >"$before"
  # [NARU電子辞書] in code page 932.
  printf '[NARU\x93\x64\x8e\x71\x8e\xab\x8f\x91]\nDir=%s/\nFilename=%s\n' "$dir" "$pattern" \
    >"$settings/cli.ini"
  for ((r = 0; r < reps; r++)); do
    local t0 t1
    t0="$(now_ms)"
    "$search" --settings "$settings/cli.ini" --mode "$modename" --count probe >/dev/null
    t1="$(now_ms)"
    cli_times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')")
    t0="$(now_ms)"
    "$search" --settings "$settings/cli.ini" --mode "$modename" probe >/dev/null
    t1="$(now_ms)"
    full_times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')")
    rm -rf "$settings/gui" && mkdir -p "$settings/gui"
    QT_QPA_PLATFORM=offscreen "$gaps" "$settings/gui" "$dir" "$pattern" probe "$mode" \
      2>/dev/null | tail -n +2 >>"$results"
    if [ -n "${DESKTOP_BENCH_BEFORE:-}" ]; then
      rm -rf "$settings/gui" && mkdir -p "$settings/gui"
      QT_QPA_PLATFORM=offscreen "$DESKTOP_BENCH_BEFORE" "$settings/gui" "$dir" "$pattern" probe \
        "$mode" 2>/dev/null | tail -n +2 >>"$before"
    fi
  done
  local cli_median full_median
  printf '%s\n' "${cli_times[@]}" >"$counts"  # one a repetition, for the paired ratio
  cli_median="$(median <"$counts")"
  full_median="$(printf '%s\n' "${full_times[@]}" | median)"
  echo "== $label: command line median --count ${cli_median} ms, full output ${full_median} ms"
  summarize "$results" "$cli_median" "$full_median" "$counts"
  if [ -n "${DESKTOP_BENCH_BEFORE:-}" ]; then
    echo "-- the same with $DESKTOP_BENCH_BEFORE"
    summarize "$before" "$cli_median" "$full_median" "$counts"
  fi
}

# The medians of each search of the desktop program, their ratios to the
# command line's, the longest gap and the count of gaps over 50 ms. The
# paired ratio is the median of each repetition's search ÷ the count run just
# before it: the host's load moves both alike, which a ratio of medians taken
# minutes apart does not see.
summarize() {
  local results="$1" cli_median="$2" full_median="$3" counts="$4"
  printf '%-14s %10s %10s %8s %8s %8s %12s %10s\n' search wall_ms entries "÷count" "÷full" \
    "paired" longest_gap "gaps>50ms"
  for name in first next sort+unique; do
    local wall entries longest over
    wall="$(awk -v s="$name" '$1 == s { print $2 }' "$results" | median)"
    entries="$(awk -v s="$name" '$1 == s { print $3 }' "$results" | median)"
    longest="$(awk -v s="$name" '$1 == s { print $4 }' "$results" | sort -n | tail -1)"
    over="$(awk -v s="$name" '$1 == s { o += $5 } END { print o + 0 }' "$results")"
    paired="$(awk -v s="$name" 'NR == FNR { count[FNR] = $1; next }
      $1 == s { print $2 / count[++r] }' "$counts" "$results" | median)"
    awk -v s="$name" -v w="$wall" -v e="$entries" -v c="$cli_median" -v f="$full_median" \
      -v p="$paired" -v g="$longest" -v o="$over" \
      'BEGIN { printf "%-14s %10.1f %10d %8.2f %8.2f %8.2f %12.1f %10d\n", s, w, e, w / c, w / f, p, g, o }'
  done
}

# The command line and the desktop program search the same file the same way.
run_case "1,000,000 entries, one file" "$big" BIG.DIC 0 normal
if [ "${DESKTOP_BENCH_QUICK:-1}" != 0 ]; then
  run_case "quick mode, 100,000 files" "$many" '*.DIC' 1 quick
fi
echo "(wall_ms and longest_gap: medians and the longest over $reps runs of each search)"
