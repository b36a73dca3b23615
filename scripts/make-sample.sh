#!/usr/bin/env bash
# Regenerates the sample dictionary files (code page 932, CR LF) from their
# UTF-8 sources in data/sample/src/. The generated files are checked in, so this
# is only needed after editing a source.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$root/data/sample/src"
out="$root/data/sample"

convert() {  # source file, target file
  local tmp
  mkdir -p "$(dirname "$2")"
  tmp="$(mktemp "$2.XXXXXX")"
  iconv -f UTF-8 -t CP932 "$1" | sed 's/$/\r/' >"$tmp"
  chmod 644 "$tmp"
  mv -f "$tmp" "$2"
}

convert "$src/NARUA-M.txt" "$out/main/NARUA-M.DIC"
convert "$src/NARUN-Z.txt" "$out/main/NARUN-Z.DIC"
convert "$src/NARUJA.txt" "$out/main/NARUJA.DIC"
convert "$src/HOI.txt" "$out/extra/HOI.DIC"
convert "$src/RYAKU.txt" "$out/extra/RYAKU.DIC"
convert "$src/CORPUS.txt" "$out/extra/CORPUS.TXT"
