#!/usr/bin/env bash
# Writes a demo settings folder that registers the bundled sample dictionary
# and, when its folder is given, the EDICT dictionary imported by run.sh:
#   build/demo/config/WordProbe/NARUDIC.INI
#   scripts/make-demo-settings.sh [EDICT-FOLDER]
# With EDICT the imported files are the main dictionary (with their quick-mode
# table, searched in quick mode, whole words in the head part) and the sample's
# main files move to the technical-terms slot beside it; without, the sample is
# the main dictionary. Point XDG_CONFIG_HOME at build/demo/config to use it;
# the user's own ~/.config/WordProbe/NARUDIC.INI is never touched. Settings
# files hold code page 932 bytes, so the text is written as UTF-8 here and
# converted.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
config="$build/demo/config"
sample="$root/data/sample"
edict="${1:-}"
if [ -n "$edict" ] && [ ! -f "$edict/EDICT-A.DIC" ]; then edict=""; fi
mkdir -p "$config/WordProbe"

letters=(A B C D E F G H I J K L M N O P Q R S T U V W X Y Z)

slots() {
  if [ -n "$edict" ]; then
    printf '[NARU電子辞書]\nDir=%s/\nFilename=EDICT-*.DIC\n' "$edict"
    printf '[専門辞書]\nDir=%s/main/\nFilename=NARU*.DIC\n' "$sample"
  else
    printf '[NARU電子辞書]\nDir=%s/main/\nFilename=NARU*.DIC\n' "$sample"
  fi
  cat <<INI
[補遺]
Dir=$sample/extra/
Filename=HOI*.DIC
[略語辞書]
Dir=$sample/extra/
Filename=RYAKU*.DIC
[ﾊﾞｲﾘﾝｶﾞﾙ･ｺｰﾊﾟｽ]
Dir=$sample/extra/
Filename=CORPUS*.TXT
INI
}

options() {
  if [ -n "$edict" ]; then
    # A real dictionary is best read as its users do: the file of the keyword's
    # initial first, whole words in the head part.
    printf '[Option]\nEntry=1\n[Options]\nHits=20\nMode=1\nKW1Word=1\n'
  else
    printf '[Options]\nHits=20\nMode=0\n'
  fi
}

quick() {
  local letter
  echo "[Quick]"
  if [ -n "$edict" ]; then
    for letter in "${letters[@]}"; do echo "$letter=EDICT-$letter.DIC"; done
  else  # A-M in one file, N-Z in the other
    for letter in "${letters[@]:0:13}"; do echo "$letter=NARUA-M.DIC"; done
    for letter in "${letters[@]:13}"; do echo "$letter=NARUN-Z.DIC"; done
  fi
}

tmp="$(mktemp "$config/WordProbe/NARUDIC.INI.XXXXXX")"
{
  slots
  cat <<INI
[Keyword]
Keyword1=dictionary
Keyword2=
AndSearch=1
NotSearch=0
OrSearch=0
INI
  options
  cat <<INI
[Index]
Dir=$build/demo/index/
[WordGroup]
animals=cat|dog|horse|bird|fish|
colours=red|blue|green|yellow|white|
読書=本|辞書|読む|
[WordGroupNames]
Name=animals|colours|読書|
INI
  quick
} | iconv -f UTF-8 -t CP932 >"$tmp"
chmod 644 "$tmp"
mv -f "$tmp" "$config/WordProbe/NARUDIC.INI"
echo "$config"
