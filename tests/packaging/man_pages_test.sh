#!/usr/bin/env bash
# Renders every manual page as lintian does (any warning of man or groff
# fails), and checks that the page of each command-line tool describes exactly
# the options that the tool's --help lists, so that neither falls behind.
# Usage: man_pages_test.sh SOURCE_DIR PAGE[:TOOL]...
set -uo pipefail

source_dir=$1
shift
# The options of --help, read as the bash completion reads them.
source "$source_dir/completions/wordprobe.bash"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The options named in the tags of the page's .TP paragraphs ("\-\-dict").
page_options() {
  awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' "$1" |
    grep -oE '\\-(\\-[a-z0-9]([a-z0-9]|\\-)*|[a-zA-Z0-9])' | sed 's/\\-/-/g' | sort -u
}

for item in "$@"; do
  page=${item%%:*}
  tool=${item#"$page"}
  tool=${tool#:}
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' || fail "$page: does not render"
  [ -n "$tool" ] || continue
  help=$(_wordprobe_options "$tool" | sort -u)
  [ -n "$help" ] || fail "$tool --help lists no options"
  documented=$(page_options "$page")
  missing=$(comm -23 <(echo "$help") <(echo "$documented"))
  extra=$(comm -13 <(echo "$help") <(echo "$documented"))
  [ -z "$missing" ] || fail "$page does not describe: $(echo $missing)"
  [ -z "$extra" ] || fail "$page describes options that $tool does not have: $(echo $extra)"
done

[ "$failures" -eq 0 ] || exit 1
echo "manual pages: $# checked"
