#!/usr/bin/env bash
# Installs what is missing, builds WordProbe and opens the desktop program with
# the demo settings (build/demo/config; the user's own settings are not
# touched): the EDICT Japanese-English dictionary of Debian's edict package,
# imported once into build/demo/edict/ (EDRDG licence, see the README there),
# as the main dictionary, and the bundled sample dictionary beside it. Without
# edict (it could not be installed) the sample alone is registered. Without a
# display it says so and runs example searches with the command-line search
# instead. With arguments, runs one command-line search with them, e.g.
#   ./scripts/run.sh --whole-word --no-examples cat
# The registered dictionaries are also indexed into build/demo/index/ for index
# searches, again when one of them has changed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
export WORDPROBE_BUILD_DIR="$build"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target wordprobe wordprobe-search wordprobe-index wordprobe-import
search="$build/tools/wordprobe-search"
index="$build/tools/wordprobe-index"
import="$build/tools/wordprobe-import"

# EDICT, imported once: the stamp names the source file's size and time and
# the form of the imported lines, so that a new edict package or a new form
# imports again and everything else reuses the files.
edict_source=/usr/share/edict/edict
edict="$build/demo/edict"
import_form=1
if ! "$root/scripts/install-deps.sh" edict; then
  echo "The edict package could not be installed: the demo shows the sample dictionary only." >&2
fi
if [ -f "$edict_source" ]; then
  stamp="$(stat -c '%s %Y' "$edict_source") form $import_form"
  if [ "$(cat "$edict/.imported" 2>/dev/null)" != "$stamp" ]; then
    echo "Importing $edict_source into $edict (once) ..." >&2
    mkdir -p "$edict"
    if ! "$import" --split --name EDICT --out "$edict" "$edict_source" >"$edict/import.log" 2>&1; then
      cat "$edict/import.log" >&2
      exit 1
    fi
    grep ' entries ' "$edict/import.log" >&2 || true
    cp "$root/data/demo/EDICT-README.txt" "$edict/README.txt"
    cp /usr/share/doc/edict/copyright "$edict/COPYRIGHT.txt"
    echo "$stamp" >"$edict/.imported"
  fi
fi
if [ -f "$edict/.imported" ]; then
  config="$("$root/scripts/make-demo-settings.sh" "$edict")"
else
  config="$("$root/scripts/make-demo-settings.sh")"
fi

# The demo settings name build/demo/index/ as the index folder.
index_dir="$build/demo/index"
if [ -x "$index" ] && { [ ! -f "$index_dir/zvqindex.ini" ] ||
  [ -n "$(find "$root/data/sample" "$edict" -newer "$index_dir/zvqindex.ini" -type f \
    \( -name '*.DIC' -o -name '*.TXT' \) 2>/dev/null | head -1)" ]; }; then
  XDG_CONFIG_HOME="$config" "$index"
fi

if [ $# -gt 0 ]; then
  XDG_CONFIG_HOME="$config" exec "$search" "$@"
fi

if [ -f "$edict/.imported" ]; then
  what="the EDICT dictionary (EDRDG, CC BY-SA 3.0; see $edict/README.txt) and the sample"
else
  what="the sample dictionary"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/app/wordprobe" ]; then
  echo "Opening WordProbe on $what (press S in the window to search)"
  XDG_CONFIG_HOME="$config" exec "$build/app/wordprobe"
fi
echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): running the command-line search instead."

# One search, its first lines shown.
demo() {
  local out count
  echo
  echo "\$ wordprobe-search $*"
  out="$(XDG_CONFIG_HOME="$config" "$search" "$@" || true)"
  count="$(grep -c '' <<<"$out" || true)"
  head -n 12 <<<"$out"
  if [ "$count" -gt 12 ]; then echo "... ($count entries in all)"; fi
}

echo "Demo searches on $what"
if [ -f "$edict/.imported" ]; then
  demo --head-only --whole-word water
  demo --head-only --whole-word --sort dictionary
  demo --head-only --whole-word 辞書
  demo --ignore-case --forward --mode super kyoto
fi
demo --whole-word --no-examples cat
demo --tag dictionary
demo --ignore-case --whole-word apple
demo --and --whole-word --whole-word2 book read
demo --or --whole-word zebra xylophone
demo --group1 --whole-word --head-only --sort animals
demo --forward --mode quick book
demo --count --unique --whole-word read
if [ -x "$index" ]; then demo --index --head-only --whole-word dictionary; fi
