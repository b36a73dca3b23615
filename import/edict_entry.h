// One line of a file of the EDICT family, taken apart:
//   KANJI1(P);KANJI2(iK) [KANA1(P);KANA2(KANJI2)] /(n) (1) gloss/gloss/(2) gloss/(P)/EntL1234X/
// (EDICT2; plain EDICT, ENAMDICT and compdic have one headword and reading and
// neither ids nor per-headword marks). Text is UTF-8; every view points into
// the line that was parsed.
#pragma once

#include <string_view>
#include <vector>

struct EdictForm {
  std::string_view text;
  std::vector<std::string_view> tags;          // (P), (iK), (ateji), ...
  std::vector<std::string_view> restrictedTo;  // a reading's "(KANJI1;KANJI2)"
  bool Common() const;                         // marked (P)
};

struct EdictSense {
  std::vector<std::string_view> partsOfSpeech;  // its own or, without, the sense before's
  std::vector<std::string_view> tags;           // usage, field, dialect marks
  std::vector<std::string_view> glosses;
  bool Derived() const;  // an expression, idiom or proverb
};

struct EdictEntry {
  std::vector<EdictForm> kanji;     // headwords in kanji; empty for a kana-only entry
  std::vector<EdictForm> readings;  // readings, or the headwords of a kana-only entry
  std::vector<EdictSense> senses;   // never empty for a parsed entry
  bool common = false;              // a /(P)/ field or a form marked (P)
  std::string_view id;              // "EntL1234X", empty when the line has none

  // The forms that Japanese head entries are made for: the kanji headwords, or
  // the kana ones of a kana-only entry.
  const std::vector<EdictForm>& Headwords() const { return kanji.empty() ? readings : kanji; }
  // The readings that belong to a kanji headword (all when none is restricted
  // to it).
  std::vector<std::string_view> ReadingsOf(const EdictForm& headword) const;
  void Clear();
};

enum class EdictLineKind {
  kEntry,
  kHeader,     // the file's first line, "　？？？ /EDICT .../Copyright .../"
  kBlank,      // empty or white space only
  kMalformed,  // no " /" before the fields, no headword or no gloss
};

// Parses one line (without its line end) into entry, which is cleared first and
// holds views into line.
EdictLineKind ParseEdictLine(std::string_view line, EdictEntry* entry);
