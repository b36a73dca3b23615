#!/usr/bin/env bash
# Times wordprobe-import on the EDICT file of Debian's edict package (19 MB,
# EUC-JP; EDRDG, Creative Commons Attribution-ShareAlike, see bench/README.md)
# against iconv converting the same file to code page 932, both in the same
# run, interleaved (the order swaps every round), and prints the medians and
# their ratio.
#
#   bench/import_bench.sh [REPETITIONS]      (default 7)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
reps="${1:-7}"
edict=/usr/share/edict/edict

"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" edict time
WORDPROBE_BUILD_DIR="$build" "$root/scripts/build.sh" --target wordprobe-import
import="$build/tools/wordprobe-import"
out="$build/bench-data/import"
mkdir -p "$out"

# Wall time of one run in microseconds.
time_one() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

split_cmd=("$import" --split --name EDICT --out "$out/split" "$edict")
single_cmd=("$import" --out "$out/EDICT.DIC" "$edict")
# iconv's peer work: the same bytes in, code page 932 out, characters it
# cannot convert dropped (-c), written to a file in the same folder.
iconv_run() { iconv -c -f EUC-JP -t CP932 "$edict" >"$out/iconv.txt"; }
iconv_cmd=(iconv_run)

cat "$edict" >/dev/null # into the page cache
split_t=() single_t=() iconv_t=()
for ((i = 0; i < reps; i++)); do
  if ((i % 2 == 0)); then
    split_t+=("$(time_one "${split_cmd[@]}")")
    single_t+=("$(time_one "${single_cmd[@]}")")
    iconv_t+=("$(time_one "${iconv_cmd[@]}")")
  else
    iconv_t+=("$(time_one "${iconv_cmd[@]}")")
    single_t+=("$(time_one "${single_cmd[@]}")")
    split_t+=("$(time_one "${split_cmd[@]}")")
  fi
done
t_split=$(median "${split_t[@]}")
t_single=$(median "${single_t[@]}")
t_iconv=$(median "${iconv_t[@]}")

echo "Input: $edict ($(($(stat -c %s "$edict") / 1024 / 1024)) MB), median of $reps interleaved runs, $(nproc) cores"
printf '%-22s %9s %10s\n' case seconds ours/iconv
printf '%-22s %9s %10s\n' "import --split" "$(seconds "$t_split")" "$(ratio "$t_split" "$t_iconv")"
printf '%-22s %9s %10s\n' "import, one file" "$(seconds "$t_single")" "$(ratio "$t_single" "$t_iconv")"
printf '%-22s %9s %10s\n' "iconv -c" "$(seconds "$t_iconv")" "1.00"
"${single_cmd[@]}" 2>&1 >/dev/null | head -2 | sed 's/^/  /'
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f %M -o "$out/time.out" "${split_cmd[@]}" >/dev/null 2>&1
  echo "Peak resident memory of import --split: $(($(tail -1 "$out/time.out") / 1024)) MB"
fi
