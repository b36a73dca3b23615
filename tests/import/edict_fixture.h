// A small EDICT2 file of our own writing with every feature the importer reads:
// a header line, several headwords and readings, readings restricted to one
// headword, (P) on a form and as a field, parts of speech and other marks, a
// field mark in braces, sense numbers, EntL ids, a kana-only entry with two
// headwords, an ENAMDICT name entry, expressions, parenthesised words that
// are no marks, " : " in a gloss, accented letters, letters with no Shift-JIS
// form, half-width katakana, the wave dash, a blank line and a line that is no
// entry. Text in UTF-8.
#pragma once

#include <string>
#include <vector>

inline const std::string kEdictFixture =
    "\xE3\x80\x80？？？ /EDICT2 fixture of the WordProbe tests (our own writing)/\n"
    "冷水;お冷(P) [れいすい(冷水);おひや(お冷)(P)] /(n) (1) cold water/chilled water/(2) {food} "
    "glass of water (served at a restaurant)/(P)/EntL1000010X/\n"
    "辞書 [じしょ] /(n) dictionary/lexicon/(P)/\n"
    "辞書を引く [じしょをひく] /(exp,v5k) to consult a dictionary/to look a word up/EntL1000030/\n"
    "ねこ;ネコ /(n) (uk) cat/(P)/EntL1000050/\n"
    "東京 [とうきょう] /(n) Tōkyō (capital of Japan)/EntL1000060/\n"
    "ｶﾀｶﾅ /(n) katakana written half-width/EntL1000070/\n"
    "\xE3\x80\x9C"
    "について /(exp) about/concerning/EntL1000080/\n"
    "比 [ひ] /(n) (1) ratio (as in 1 : 2)/(2) (abbr) the Philippines/EntL1000090/\n"
    "頼む [たのむ] /(v5m,vt) (1) (someone) to ask/to request/(2) to rely on/EntL1000110/\n"
    "エーロ島 [エーロとう] /(n) Ærø (an island)/EntL1000120/\n"
    "\n"
    "山田 [やまだ] /(s) Yamada/\n"
    "this line is not an entry\n";

// What the import makes of it: the English head entries sorted, then the
// Japanese ones and the line that is no entry in source order (UTF-8).
inline const std::vector<std::string> kEnglishLines = {
    "■(someone) to ask; to request  {v5m,vt} : 頼む【たのむ】",
    "●about; concerning  {exp} : ～について",
    "■cat  {n,uk,P} : ねこ; ネコ",
    "■cold water; chilled water  {n,P} : 冷水; お冷【れいすい; おひや】",
    "■dictionary; lexicon  {n,P} : 辞書【じしょ】",
    "■glass of water (served at a restaurant)  {n,food,P} : 冷水; お冷【れいすい; おひや】",
    "■katakana written half-width  {n} : ｶﾀｶﾅ",
    "■ratio (as in 1 ： 2)  {n} : 比【ひ】",
    "■the Philippines  {n,abbr} : 比【ひ】",
    "●to consult a dictionary; to look a word up  {exp,v5k} : 辞書を引く【じしょをひく】",
    "■to rely on  {v5m,vt} : 頼む【たのむ】",
    "■Tokyo (capital of Japan)  {n} : 東京【とうきょう】",
    "■Yamada  {s} : 山田【やまだ】",
    "■〓r〓 (an island)  {n} : エーロ島【エーロとう】",
};

inline const std::vector<std::string> kJapaneseLines = {
    "■冷水【れいすい】 : (1) {n} cold water; chilled water (2) {n,food} glass of water (served at "
    "a restaurant)",
    "■お冷【おひや】  {P} : (1) {n} cold water; chilled water (2) {n,food} glass of water (served "
    "at a restaurant)",
    "■辞書【じしょ】  {P} : {n} dictionary; lexicon",
    "●辞書を引く【じしょをひく】 : {exp,v5k} to consult a dictionary; to look a word up",
    "■ねこ  {P} : {n,uk} cat",
    "■ネコ  {P} : {n,uk} cat",
    "■東京【とうきょう】 : {n} Tokyo (capital of Japan)",
    "■ｶﾀｶﾅ : {n} katakana written half-width",
    "●～について : {exp} about; concerning",
    "■比【ひ】 : (1) {n} ratio (as in 1 : 2) (2) {n,abbr} the Philippines",
    "■頼む【たのむ】 : (1) {v5m,vt} (someone) to ask; to request (2) {v5m,vt} to rely on",
    "■エーロ島【エーロとう】 : {n} 〓r〓 (an island)",
    "■山田【やまだ】 : {s} Yamada",
    "this line is not an entry",
};
