// The dictionary lines made from one EDICT entry, in UTF-8 without line ends:
//   English head entry, one per sense:
//     ■gloss; gloss  {pos,marks,P} : 漢字; 漢字【かな; かな】
//   Japanese head entry, one per headword (each kanji form, or each kana form of
//   a kana-only entry):
//     ■漢字【かな】  {marks,P} : {pos} gloss; gloss          (one sense)
//     ■漢字【かな】 : (1) {pos} gloss; gloss (2) {pos} gloss  (several)
// ● instead of ■ marks derived entries: a sense marked as an expression, idiom
// or proverb, and a headword all of whose senses are. The braces and the two
// blanks before them are left out when there are no marks. A " : " inside a
// head part is written " ： ", so that the first " : " of every line is the one
// that ends its head part.
#pragma once

#include <string>

#include "import/edict_entry.h"

void AppendEnglishHeadLine(const EdictEntry& entry, size_t sense, std::string& out);
void AppendJapaneseHeadLine(const EdictEntry& entry, size_t headword, std::string& out);
