// The marks of the EDICT family in parentheses: parts of speech, usage, field
// and dialect marks, headword marks and the name types of ENAMDICT. Telling
// them from the parenthesised words that begin many glosses ("(someone) to
// do") needs the list: a group is a mark only when every comma-separated item
// in it is a known mark.
#pragma once

#include <string_view>

enum class EdictTagKind {
  kNone,          // not a mark: the group belongs to the text
  kPartOfSpeech,  // n, v5r, adj-i, exp, ...: carried over to later senses
  kOther,         // usage, field, dialect, language, headword and name marks
};

EdictTagKind ClassifyEdictTag(std::string_view tag);

// Marks of a sense that is a phrase rather than a word: expressions, idioms and
// proverbs, written as derived entries.
bool IsDerivedTag(std::string_view tag);
