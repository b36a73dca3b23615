// Which words the index stores for a dictionary line. The choice makes an index
// search agree with the text scan for keywords of ASCII letters and digits: a
// whole-word occurrence of such a keyword is exactly a run of letters and digits
// standing between characters of other classes, so every such run is stored, as
// written and in lower case; the word tokens are stored too, so that phrases
// (looked up by their first token) and words such as "it's" are found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The part of one piece (one read of at most 6,117 bytes) that the index covers.
struct IndexedPiece {
  std::string_view text;
  uint8_t type = 0;  // kExampleLineType when the piece begins with "* "
};

// The piece as the text scan sees it: cut at its line feed and at a zero byte;
// with headOnly also cut at its first " : ", the head part being all that a
// search with the skip-translation switch looks at.
IndexedPiece PieceForIndex(std::string_view piece, bool headOnly);

class IndexWordCollector {
 public:
  // The words stored for text, each once, in no particular order: every run of
  // single-byte ASCII letters and digits and every word token, each as written
  // and lower-cased when that differs. Words that begin with a double-byte
  // character, and words longer than a node can hold, are left out. The views
  // stay valid until the next call.
  const std::vector<std::string_view>& Collect(std::string_view text);

 private:
  void Add(std::string_view text, size_t start, size_t length);

  std::string m_folded;
  std::vector<std::string_view> m_words;
  std::string_view m_text;
};
