#!/usr/bin/env bash
# Installs the Debian package made by scripts/package.sh with apt-get (which
# resolves its Depends), runs the installed programs from /usr/bin, renders
# every installed manual page, and removes the package again, also when a
# check fails. Refuses to run when a wordprobe package is installed already,
# so that nobody's own installation is replaced or removed.
# Usage: check-package.sh [PACKAGE.deb]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
if [ $# -gt 0 ]; then
  deb="$(realpath "$1")"
else
  debs=("$build"/package/wordprobe_*.deb)
  deb="${debs[0]}"
fi
[ -f "$deb" ] || { echo "No package $deb: run scripts/package.sh first" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y "$@"; }

if dpkg-query -W -f='${Status}' wordprobe 2>/dev/null | grep -q 'install ok installed'; then
  echo "A wordprobe package is installed already; remove it before this check." >&2
  exit 1
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

scratch="$(mktemp -d)"
cleanup() {
  echo "Removing the package" >&2
  apt_get purge wordprobe >&2 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The Recommends (translations, a Japanese font) are left out: the check is
# about what the package itself installs and needs.
apt_get install --no-install-recommends "$deb" >&2

version="$(dpkg-deb --field "$deb" Version)"
for tool in wordprobe-search wordprobe-index; do
  got="$("/usr/bin/$tool" --version)" || fail "/usr/bin/$tool --version failed"
  [ "$got" = "$tool $version" ] || fail "/usr/bin/$tool --version printed [$got]"
done

# A search of the installed sample gives what the build tree gives on the
# sample in the source tree. No settings file: every setting at its default.
sample=/usr/share/wordprobe/sample
search() {
  XDG_CONFIG_HOME="$scratch" "$1" --dict "$2/main/NARUA-M.DIC" --dict "$2/extra/CORPUS.TXT" -w cat
}
installed="$(search /usr/bin/wordprobe-search "$sample")" || fail "the search of the installed sample failed"
[ -n "$installed" ] || fail "the search of the installed sample found nothing"
[ "$installed" = "$(search "$build/tools/wordprobe-search" "$root/data/sample")" ] ||
  fail "the installed search of the installed sample differs from the build's"

# Every library the programs need came with the package's Depends.
for program in /usr/bin/wordprobe*; do
  if ldd "$program" | grep -q 'not found'; then fail "$program misses libraries"; fi
done

for file in /usr/share/applications/wordprobe.desktop \
  /usr/share/icons/hicolor/scalable/apps/wordprobe.svg \
  /usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/wordprobe.png \
  /usr/share/metainfo/org.wordprobe.wordprobe.metainfo.xml \
  /usr/share/bash-completion/completions/wordprobe-search /usr/share/zsh/vendor-completions/_wordprobe \
  /usr/share/wordprobe/help/index.html /usr/share/doc/wordprobe/copyright; do
  [ -f "$file" ] || fail "$file is not installed"
done

# Every program has its manual page, and man renders each without a warning.
for program in /usr/bin/wordprobe*; do
  page="/usr/share/man/man1/$(basename "$program").1.gz"
  [ -f "$page" ] || { fail "$page is not installed"; continue; }
  warnings="$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$page: $warnings"
  LC_ALL=C.UTF-8 man -l "$page" | grep -q '^NAME' || fail "$page does not render"
done

trap - EXIT
cleanup
[ ! -e /usr/bin/wordprobe-search ] || fail "/usr/bin/wordprobe-search is still there after the purge"
[ "$failures" -eq 0 ] || exit 1
echo "The package installs, runs and is removed again: $deb"
