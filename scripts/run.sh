#!/usr/bin/env bash
# Installs what is missing, builds WordProbe and opens the desktop program on the
# bundled sample dictionary with the demo settings (build/demo/config; the
# user's own settings are not touched). Without a display it says so and runs
# example searches with the command-line search instead. With arguments, runs
# one command-line search with them, e.g.
#   ./scripts/run.sh --whole-word --no-examples cat
# The sample is also indexed into build/demo/index/ for index searches.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
export WORDPROBE_BUILD_DIR="$build"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target wordprobe wordprobe-search wordprobe-index
config="$("$root/scripts/make-demo-settings.sh")"
search="$build/tools/wordprobe-search"
index="$build/tools/wordprobe-index"
# The demo settings name build/demo/index/ as the index folder.
if [ -x "$index" ]; then XDG_CONFIG_HOME="$config" "$index"; fi

if [ $# -gt 0 ]; then
  XDG_CONFIG_HOME="$config" exec "$search" "$@"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/app/wordprobe" ]; then
  echo "Opening WordProbe on the sample dictionary (press S in the window to search)"
  XDG_CONFIG_HOME="$config" exec "$build/app/wordprobe"
fi
echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): running the command-line search instead."

demo() {
  echo
  echo "\$ wordprobe-search $*"
  XDG_CONFIG_HOME="$config" "$search" "$@" || true
}

echo "Demo searches on the sample dictionary in $root/data/sample"
demo --whole-word --no-examples cat
demo --tag dictionary
demo --whole-word 辞書
demo --ignore-case --whole-word apple
demo --and --whole-word --whole-word2 book read
demo --or --whole-word zebra xylophone
demo --group1 --whole-word --head-only --sort animals
demo --forward --mode quick book
demo --count --unique --whole-word read
if [ -x "$index" ]; then demo --index --head-only --whole-word dictionary; fi
