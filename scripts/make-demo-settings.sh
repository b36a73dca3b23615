#!/usr/bin/env bash
# Writes a demo settings folder that registers the bundled sample dictionary:
#   build/demo/config/WordProbe/NARUDIC.INI
# Point XDG_CONFIG_HOME at build/demo/config to use it; the user's own
# ~/.config/WordProbe/NARUDIC.INI is never touched. Settings files hold code
# page 932 bytes, so the text is written as UTF-8 here and converted.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WORDPROBE_BUILD_DIR:-$root/build}"
config="$build/demo/config"
sample="$root/data/sample"
mkdir -p "$config/WordProbe"

quick() {  # the quick-mode table: A-M in one file, N-Z in the other
  local letter
  for letter in A B C D E F G H I J K L M; do echo "$letter=NARUA-M.DIC"; done
  for letter in N O P Q R S T U V W X Y Z; do echo "$letter=NARUN-Z.DIC"; done
}

tmp="$(mktemp "$config/WordProbe/NARUDIC.INI.XXXXXX")"
{
  cat <<INI
[NARU電子辞書]
Dir=$sample/main/
Filename=NARU*.DIC
[補遺]
Dir=$sample/extra/
Filename=HOI*.DIC
[略語辞書]
Dir=$sample/extra/
Filename=RYAKU*.DIC
[ﾊﾞｲﾘﾝｶﾞﾙ･ｺｰﾊﾟｽ]
Dir=$sample/extra/
Filename=CORPUS*.TXT
[Keyword]
Keyword1=dictionary
Keyword2=
AndSearch=1
NotSearch=0
OrSearch=0
[Options]
Hits=20
Mode=0
[Index]
Dir=$build/demo/index/
[WordGroup]
animals=cat|dog|horse|bird|fish|
colours=red|blue|green|yellow|white|
読書=本|辞書|読む|
[WordGroupNames]
Name=animals|colours|読書|
[Quick]
INI
  quick
} | iconv -f UTF-8 -t CP932 >"$tmp"
chmod 644 "$tmp"
mv -f "$tmp" "$config/WordProbe/NARUDIC.INI"
echo "$config"
