// Matching primitives shared by the text scan and the index search: character
// classes, the boundary test of one occurrence, ASCII case folding and the
// occurrence search.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/cp932.h"

enum MatchType { kMatchPlain = 0, kMatchWholeWord = 1, kMatchForward = 2, kMatchBackward = 3 };

// Class 0 to 10 of the character that byte position i of text belongs to; the
// positions before the start and from the end on have class 9. A lead byte as
// the last byte forms a character with the terminating zero byte.
int CharClass(std::string_view text, ptrdiff_t i);

// Class of one double-byte code (lead byte << 8 | trail byte).
int DoubleByteClass(unsigned code);

// Whether the occurrence of length n at byte offset start passes the boundary
// test of match type t.
bool TestOccurrence(int t, std::string_view text, size_t start, size_t n);

// FoldAsciiCase, AnsiLower and AnsiUpper come from the code page 932 helpers.
inline void FoldAsciiCase(std::string& text) {
  FoldAsciiCase(text.data(), text.size());
}

// Whether word has an accepted occurrence in text under match type t: search the
// word's bytes, test each place found, and after a rejected place search again
// from one byte after its start.
bool HasAcceptedOccurrence(std::string_view text, std::string_view word, int t);

// The C library's ASCII case-insensitive comparison (every byte folded, trail
// bytes too): <0, 0, >0. The order of the index tree.
int CompareNoCase(std::string_view a, std::string_view b);

// The old platform's lstrcmpi on code page 932 text: single-byte letters A-Z
// equal a-z, double-byte characters compared whole (ア and ッ stay apart).
// The keyword histories and the sorted inserts of the result list compare so.
int CompareTextNoCase(std::string_view a, std::string_view b);
