// Which words the index stores for a dictionary line. The choice makes an index
// search agree with the text scan: a keyword that the index answers holds no
// double-byte character and is one word token (a phrase is looked up by its
// first token), and the scan finds it as a whole word exactly where it stands
// between two changes of character class (TestOccurrence). So every stretch of
// a line that begins and ends at such a change, holds no double-byte
// character and is one token by the tokenizer's rules is stored, as written
// and in lower case: "1,000 3.14" gives "1,000", "3.14", "000 3" and the rest,
// "\x81\xa1it's" (■it's) gives "it's", "1108.8.3" gives "8.3". The word tokens
// themselves are stored too, double-byte characters and all.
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
  // The words stored for text, in no particular order and possibly more than
  // once (the caller keeps one posting per word and line): the words a
  // whole-word search can find (above) and every word token, each as written
  // and lower-cased when that differs. Words that begin with a double-byte
  // character, and words longer than a node can hold, are left out. The views
  // stay valid until the next call.
  const std::vector<std::string_view>& Collect(std::string_view text);
  // The lower-cased copy of the last text, where the lower-cased words of
  // Collect stand (at the same places as in the text).
  std::string_view Folded() const { return m_folded; }

 private:
  void Add(std::string_view text, size_t start, size_t length);
  // The words of the single-byte stretch [begin, end) of text.
  void AddMatchableWords(std::string_view text, size_t begin, size_t end);

  std::string m_folded;
  std::vector<int8_t> m_classes;  // scratch for AddMatchableWords
  std::vector<std::string_view> m_words;
  std::string_view m_text;
};
