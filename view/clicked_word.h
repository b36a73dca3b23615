// The word under a click in a result entry, for the word lookup of the results
// view.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether a single-byte character ends a word: ASCII white space (0x09 to 0x0D,
// blank) and ASCII punctuation.
bool IsWordBoundary(unsigned char c);

// The word around byte index at of entry (code page 932): from the last
// boundary character before it to the first one after it. A double-byte
// character always belongs to a word, so a trail byte that looks like an ASCII
// punctuation mark never cuts a character in two. Empty when the character at
// the word's start is itself a boundary, or at lies outside the entry.
std::string ClickedWord(std::string_view entry, size_t at);
