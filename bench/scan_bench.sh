#!/usr/bin/env bash
# Times wordprobe-search against GNU grep and ripgrep on a generated dictionary
# of at least 200 MB, every tool in the same run, and prints one ratio per case.
# The dictionary is built once from Debian's edict package (EDRDG, Creative
# Commons Attribution-ShareAlike; see bench/README.md) into build/bench-data/.
#
#   bench/scan_bench.sh [REPETITIONS]      (default 7; the median is compared)
#   BENCH_1GB=1 bench/scan_bench.sh        also our peak memory on a file over 1 GB
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
reps="${1:-7}"

"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" edict ripgrep time
WORDPROBE_BUILD_DIR="$build" "$root/scripts/build.sh" --target wordprobe-search
search="$build/tools/wordprobe-search"

# shellcheck source=bench/bench_data.sh
. "$root/bench/bench_data.sh"
bytes="$(stat -c %s "$dict")"

# A settings file of the benchmark's own: every setting at its default, and the
# five-word group of the group case.
settings="$data/bench.ini"
printf '[WordGroup]\nfive=water|fire|tree|stone|wind|\n' >"$settings"

# Wall time of one run in seconds; the tool's output goes through a pipe (GNU
# grep stops at its first match when it sees its output is /dev/null).
time_one() {
  local start end
  start=$(date +%s%N)
  "$@" | cat >/dev/null || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000)) # microseconds
}

# Median of REPETITIONS runs, in microseconds.
median() {
  local runs=() i
  for ((i = 0; i < reps; i++)); do runs+=("$(time_one "$@")"); done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n "$(((reps + 1) / 2))p"
}

count_of() { "$@" 2>/dev/null | head -1 || true; }

seconds() { awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

jp_cp932="$(printf '辞書' | iconv -f UTF-8 -t CP932)"
ours=("$search" --settings "$settings" --count --dict "$dict")
cases=(common rare japanese ignore-case whole-word group-of-5)

run_case() {  # case name -> sets ours_cmd, grep_cmd, rg_cmd
  case "$1" in
    common) ours_cmd=("${ours[@]}" water); grep_cmd=(grep -F -c water "$dict"); rg_cmd=(rg -F -c water "$dict") ;;
    rare) ours_cmd=("${ours[@]}" zilch); grep_cmd=(grep -F -c zilch "$dict"); rg_cmd=(rg -F -c zilch "$dict") ;;
    japanese)
      ours_cmd=("${ours[@]}" 辞書); grep_cmd=(grep -F -c "$jp_cp932" "$dict")
      # ripgrep takes no non-UTF-8 literal; the escaped bytes are a literal to it.
      rg_cmd=(rg -c '(?-u)\x8e\xab\x8f\x91' "$dict") ;;
    ignore-case) ours_cmd=("${ours[@]}" -i Water); grep_cmd=(grep -F -i -c Water "$dict"); rg_cmd=(rg -F -i -c Water "$dict") ;;
    whole-word) ours_cmd=("${ours[@]}" -w water); grep_cmd=(grep -F -w -c water "$dict"); rg_cmd=(rg -F -w -c water "$dict") ;;
    group-of-5)
      ours_cmd=("${ours[@]}" --group1 five)
      grep_cmd=(grep -F -c -e water -e fire -e tree -e stone -e wind "$dict")
      rg_cmd=(rg -F -c -e water -e fire -e tree -e stone -e wind "$dict") ;;
  esac
}

export LC_ALL=C
cat "$dict" >/dev/null # into the page cache
echo "Dictionary: $dict ($((bytes / 1024 / 1024)) MB), median of $reps runs"
printf '%-12s %9s %9s %9s %10s %8s   %s\n' case ours_s grep_s rg_s ours/grep ours/rg "entries (ours grep rg)"
for name in "${cases[@]}"; do
  run_case "$name"
  t_ours=$(median "${ours_cmd[@]}")
  t_grep=$(median "${grep_cmd[@]}")
  t_rg=$(median "${rg_cmd[@]}")
  printf '%-12s %9s %9s %9s %10s %8s   %s %s %s\n' "$name" "$(seconds "$t_ours")" \
    "$(seconds "$t_grep")" "$(seconds "$t_rg")" "$(ratio "$t_ours" "$t_grep")" \
    "$(ratio "$t_ours" "$t_rg")" "$(count_of "${ours_cmd[@]}")" "$(count_of "${grep_cmd[@]}")" \
    "$(count_of "${rg_cmd[@]}")"
done

# Peak resident memory (includes the pages of a mapped file that were touched).
if [ -x /usr/bin/time ]; then
  echo
  echo "Peak resident memory, MB (rare word):"
  for tool in ours grep rg; do
    run_case rare
    case $tool in ours) cmd=("${ours_cmd[@]}") ;; grep) cmd=("${grep_cmd[@]}") ;; rg) cmd=("${rg_cmd[@]}") ;; esac
    /usr/bin/time -f %M -o "$data/time.out" "${cmd[@]}" | cat >/dev/null || true
    kb=$(tail -1 "$data/time.out")
    printf '  %-5s %s\n' "$tool" "$((kb / 1024))"
  done
fi

if [ "${BENCH_1GB:-0}" = 1 ] && [ -x /usr/bin/time ]; then
  big="$data/BENCH1G.DIC"
  if [ ! -f "$big" ] || [ "$big" -ot "$dict" ]; then
    for _ in 1 2 3 4 5; do cat "$dict"; done >"$big.tmp"
    mv -f "$big.tmp" "$big"
  fi
  /usr/bin/time -f %M -o "$data/time.out" "$search" --settings "$settings" --count --dict "$big" zilch |
    cat >/dev/null || true
  echo "  ours on $(($(stat -c %s "$big") / 1024 / 1024)) MB: $(($(tail -1 "$data/time.out") / 1024)) MB"
fi
