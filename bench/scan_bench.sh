#!/usr/bin/env bash
# Times the text scan of wordprobe-search against GNU grep and ripgrep in ONE
# interleaved run: every repetition runs every case with every tool in turn
# (which tool goes first changes from one repetition to the next), so that a
# change in the machine's load falls on all alike. Each tool uses
# all cores it wants (ours: one scan thread per core). Prints the median wall
# time of each, the ratios ours/grep and ours/rg (below 1.0: we are faster)
# and each tool's count as a check.
#
# Cases: single words (table, xylophone, 辞書, -i, -w), a group of five words
# (OR), the frequent word "the", each counted and with the whole output through
# a pipe; 21 files of 10 MB and one file of 2 GB, counted. The dictionary is
# built once from Debian's edict package (EDRDG, Creative Commons
# Attribution-ShareAlike; see bench/README.md) into build/bench-data/.
#
#   bench/scan_bench.sh [REPETITIONS]      (default 5; the median is compared)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
reps="${1:-5}"

"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" edict ripgrep
WORDPROBE_BUILD_DIR="$build" "$root/scripts/build.sh" --target wordprobe-search
search="$build/tools/wordprobe-search"

# shellcheck source=bench/bench_data.sh
. "$root/bench/bench_data.sh"

# 21 files of 10 MB cut at line ends, and one file of more than 2 GB.
split_dir="$data/split21"
if [ ! -f "$split_dir/stamp" ] || [ "$split_dir/stamp" -ot "$dict" ]; then
  rm -rf "$split_dir"
  mkdir -p "$split_dir"
  head -c $((21 * 10 * 1000 * 1000)) "$dict" | split -C 10000000 -d -a 2 - "$split_dir/PART"
  touch "$split_dir/stamp"
fi
split_files=("$split_dir"/PART*)
big="$data/BENCH2G.DIC"
if [ ! -f "$big" ] || [ "$big" -ot "$dict" ]; then
  for _ in 1 2 3 4 5 6 7 8 9; do cat "$dict"; done >"$big.tmp"
  mv -f "$big.tmp" "$big"
fi

# A settings file of the benchmark's own: every setting at its default, and the
# five-word group of the group case.
settings="$data/bench.ini"
printf '[WordGroup]\nfive=water|fire|tree|stone|wind|\n' >"$settings"

jp='(?-u)\x8e\xab\x8f\x91' # 辞書 in code page 932: ripgrep takes no non-UTF-8 literal
jp_cp932="$(printf '辞書' | iconv -f UTF-8 -t CP932)"
five=(-e water -e fire -e tree -e stone -e wind)
ours=("$search" --settings "$settings")
rg=(rg --no-config)

declare -A cmd
add_case() { # name, then our arguments, "--", grep's, "--", ripgrep's (each with its files)
  local name=$1 part=ours o=() g=() r=()
  shift
  for a in "$@"; do
    if [ "$a" = "--" ]; then
      [ $part = ours ] && part=grep || part=rg
      continue
    fi
    case $part in ours) o+=("$a") ;; grep) g+=("$a") ;; rg) r+=("$a") ;; esac
  done
  cmd[$name/ours]="$(printf '%q ' "${ours[@]}" "${o[@]}")"
  cmd[$name/grep]="$(printf '%q ' grep "${g[@]}")"
  cmd[$name/rg]="$(printf '%q ' "${rg[@]}" "${r[@]}")"
}

cases=()
for form in count full; do
  c=(); [ $form = count ] && c=(-c)
  oc=(); [ $form = count ] && oc=(--count)
  add_case "table/$form" "${oc[@]}" --dict "$dict" table -- -F "${c[@]}" table "$dict" -- -F "${c[@]}" table "$dict"
  add_case "xylophone/$form" "${oc[@]}" --dict "$dict" xylophone -- -F "${c[@]}" xylophone "$dict" -- -F "${c[@]}" xylophone "$dict"
  add_case "jisho/$form" "${oc[@]}" --dict "$dict" 辞書 -- -F "${c[@]}" "$jp_cp932" "$dict" -- "${c[@]}" "$jp" "$dict"
  add_case "-i/$form" "${oc[@]}" --dict "$dict" -i Water -- -F -i "${c[@]}" Water "$dict" -- -F -i "${c[@]}" Water "$dict"
  add_case "-w/$form" "${oc[@]}" --dict "$dict" -w water -- -F -w "${c[@]}" water "$dict" -- -F -w "${c[@]}" water "$dict"
  add_case "five-or/$form" "${oc[@]}" --dict "$dict" --group1 five -- -F "${c[@]}" "${five[@]}" "$dict" -- -F "${c[@]}" "${five[@]}" "$dict"
  add_case "the/$form" "${oc[@]}" --dict "$dict" the -- -F "${c[@]}" the "$dict" -- -F "${c[@]}" the "$dict"
  cases+=("table/$form" "xylophone/$form" "jisho/$form" "-i/$form" "-w/$form" "five-or/$form" "the/$form")
done
dicts=()
for f in "${split_files[@]}"; do dicts+=(--dict "$f"); done
add_case "21-files/count" --count "${dicts[@]}" water -- -F -c water "${split_files[@]}" -- -F -c water "${split_files[@]}"
add_case "2GB/count" --count --dict "$big" water -- -F -c water "$big" -- -F -c water "$big"
cases+=("21-files/count" "2GB/count")

# Wall time of one command line (run by bash, its output through a pipe: GNU
# grep stops at its first match when its output is /dev/null), in microseconds.
time_one() {
  local start end
  start=$(date +%s%N)
  bash -c "$1 | cat >/dev/null" 2>/dev/null || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

export LC_ALL=C
cat "$dict" "$big" "${split_files[@]}" >/dev/null # into the page cache
# The tools take turns at going first: a run right after another tool's run
# on the same files finds the kernel's page-cache structures in the processor
# caches and is 10-15 % faster, which a fixed order would give to the same
# tool in every repetition (the first case on new files most).
declare -A runs
tools=(ours grep rg)
for ((i = 0; i < reps; i++)); do
  for name in "${cases[@]}"; do
    for ((k = 0; k < 3; k++)); do
      tool=${tools[$(((i + k) % 3))]}
      runs[$name/$tool]+="$(time_one "${cmd[$name/$tool]}") "
    done
  done
done

median() { printf '%s\n' $1 | sort -n | sed -n "$(((reps + 1) / 2))p"; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1e3 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# A count of matching lines: ours prints one, grep and ripgrep one per file.
count_of() { bash -c "$1" 2>/dev/null | awk -F: '{ n += $NF } END { print n + 0 }'; }
lines_of() { bash -c "$1" 2>/dev/null | wc -l; }

echo "Dictionary: $dict ($(($(stat -c %s "$dict") / 1000000)) MB), 21 files of 10 MB," \
  "$big ($(($(stat -c %s "$big") / 1000000)) MB); $(nproc) cores; median of $reps interleaved runs"
printf '%-16s %9s %9s %9s %9s %8s   %s\n' case ours_ms grep_ms rg_ms ours/grep ours/rg "lines (ours grep rg)"
for name in "${cases[@]}"; do
  t_ours=$(median "${runs[$name/ours]}")
  t_grep=$(median "${runs[$name/grep]}")
  t_rg=$(median "${runs[$name/rg]}")
  if [ "${name#*/}" = count ]; then check=count_of; else check=lines_of; fi
  printf '%-16s %9s %9s %9s %9s %8s   %s %s %s\n' "$name" "$(ms "$t_ours")" "$(ms "$t_grep")" \
    "$(ms "$t_rg")" "$(ratio "$t_ours" "$t_grep")" "$(ratio "$t_ours" "$t_rg")" \
    "$($check "${cmd[$name/ours]}")" "$($check "${cmd[$name/grep]}")" "$($check "${cmd[$name/rg]}")"
done
