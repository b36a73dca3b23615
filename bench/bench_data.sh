# The benchmarks' dictionary, sourced by the bench scripts with root and build
# set: generates $dict once from Debian's edict package (EDRDG, Creative Commons
# Attribution-ShareAlike; see bench/README.md), more than 200 MB of dictionary
# lines in code page 932 with CR LF line ends, into $build/bench-data/.

data="$build/bench-data"
dict="$data/BENCH.DIC"
min_bytes=$((200 * 1024 * 1024))
edict=/usr/share/edict/edict
generator_version=1

# One pass over edict, reshaped into dictionary lines (UTF-8 here): a Japanese
# headword line per entry, an English headword line for every other entry and
# an example line for every third. Each round words its lines a little
# differently, so that rounds are not copies of each other.
reshape='
BEGIN { FS = "/" }
{
  split($1, head, " ")
  word = head[1]; reading = head[2]
  gloss = $2; sub(/^(\([^)]*\) *)+/, "", gloss)
  glosses = gloss
  for (i = 3; i < NF; i++) if ($i !~ /^EntL/ && $i != "(P)") glosses = glosses "; " $i
  n = NR + round
  mark = (n % 7 == 0) ? "●" : "■"
  print mark word (reading != "" ? " " reading : "") " : " glosses
  if (gloss != "" && n % 2 == 0) print "■" gloss " : " word
  if (gloss != "" && n % 3 == 0) {
    if (n % 4 == 0) print "* The word \"" gloss "\" is written " word ".　" word "を使った例文です。"
    else if (n % 4 == 1) print "* Do you know what " gloss " means?　" word "の意味を知っていますか。"
    else if (n % 4 == 2) print "* He wrote " gloss " in his notebook.　彼はノートに" word "と書いた。"
    else print "* " word " : " gloss " (example " round ")"
  }
  if (NR % 10000 == 0 && gloss != "") print word " = " gloss
}'

generate() {
  local stamp="$data/BENCH.stamp"
  if [ -f "$dict" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$generator_version" ]; then return; fi
  mkdir -p "$data"
  local tmp="$dict.tmp" round=0
  : >"$tmp"
  echo "Generating $dict from $edict ..." >&2
  while [ "$(stat -c %s "$tmp")" -lt "$min_bytes" ]; do
    iconv -f EUC-JP -t UTF-8 -c "$edict" | mawk -v round="$round" "$reshape" |
      iconv -f UTF-8 -t CP932 -c | sed 's/$/\r/' >>"$tmp"
    round=$((round + 1))
  done
  mv -f "$tmp" "$dict"
  echo "$generator_version" >"$stamp"
}

command -v mawk >/dev/null 2>&1 || mawk() { awk "$@"; }
generate
