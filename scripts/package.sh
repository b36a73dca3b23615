#!/usr/bin/env bash
# Builds the Debian package build/package/wordprobe_<version>_<arch>.deb from
# the normal build (build/, as scripts/build.sh makes it: when it is up to date,
# nothing is compiled again), then validates its AppStream metadata and checks
# it with lintian, which must report no error. Prints the package's path.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
export WORDPROBE_BUILD_DIR="$build"

"$root/scripts/install-deps.sh"
# dpkg-dev: dpkg-shlibdeps computes Depends; file: cpack finds the programs to
# strip and to look at with it; librsvg2-bin: the PNG icons; appstream,
# lintian: the checks.
"$root/scripts/install-deps.sh" dpkg-dev file librsvg2-bin appstream lintian
"$root/scripts/build.sh" >&2

cd "$build"
rm -f package/wordprobe_*.deb
cpack -G DEB >&2
debs=(package/wordprobe_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single package" >&2; exit 1; }
deb="$build/${debs[0]}"

# The metadata as installed, with the menu entry and icons it refers to.
contents="$(mktemp -d)"
trap 'rm -rf "$contents"' EXIT
dpkg-deb --extract "$deb" "$contents"
appstreamcli validate-tree --no-net "$contents" >&2
# Errors fail the build; warnings and notes are shown.
lintian --fail-on error --display-info "$deb" >&2
echo "$deb"
