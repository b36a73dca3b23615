#include "rules/char_class.h"

#include "platform/cp932.h"

namespace {

bool IsAsciiPunct(unsigned char c) {
  return c > 0x20 && c < 0x7F &&
         !((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'));
}

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

int SingleByteClass(unsigned char c) {
  if (IsAsciiPunct(c) || (c >= 0xA1 && c <= 0xA5)) return 1;
  if (IsAsciiAlnum(c)) return 0;
  if (c >= 0xA6 && c <= 0xDF) return 2;
  return 9;
}

// Start of the character that byte i belongs to. The byte before a run of
// lead-range bytes always ends a character (a single byte or a trail byte), so
// the walk needs to go back only over that run; the parity of the run tells
// whether byte i is a first or a second byte.
ptrdiff_t CharacterStart(std::string_view text, ptrdiff_t i) {
  ptrdiff_t j = i - 1;
  while (j >= 0 && IsLeadByte(static_cast<unsigned char>(text[j]))) --j;
  return ((i - j - 1) % 2 == 0) ? i : i - 1;
}

int ClassAtStart(std::string_view text, ptrdiff_t start) {
  const unsigned char c = static_cast<unsigned char>(text[start]);
  if (!IsLeadByte(c)) return SingleByteClass(c);
  // A lead byte at the very end pairs with the terminating zero byte, and no
  // code with a zero trail byte is a kanji or a mark: class 10, whatever the
  // lead byte (its code alone would fall in the kanji ranges for 0x89-0x9F
  // and 0xE0-0xEA).
  if (start + 1 >= static_cast<ptrdiff_t>(text.size())) return 10;
  return DoubleByteClass(c << 8 | static_cast<unsigned char>(text[start + 1]));
}

}  // namespace

int DoubleByteClass(unsigned code) {
  if (code >= 0x8141 && code <= 0x817A) return 7;
  // JIS level 1 ends at 0x9872 and level 2 begins at 0x989F; the codes between
  // hold no kanji.
  if ((code >= 0x889F && code <= 0x9872) || (code >= 0x989F && code <= 0xEA9E)) return 5;
  if (code >= 0x829F && code <= 0x82F1) return 4;
  if (code >= 0x8340 && code <= 0x8396 && code != 0x837F) return 3;
  if (code >= 0x824F && code <= 0x829A) return 6;
  if (code == 0x8140) return 8;
  return 10;
}

int CharClass(std::string_view text, ptrdiff_t i) {
  if (i < 0 || i >= static_cast<ptrdiff_t>(text.size())) return 9;
  return ClassAtStart(text, CharacterStart(text, i));
}

bool TestOccurrence(int t, std::string_view text, size_t start, size_t n) {
  const ptrdiff_t s = static_cast<ptrdiff_t>(start);
  const ptrdiff_t e = s + static_cast<ptrdiff_t>(n);
  switch (t) {
    case kMatchPlain:
      return true;
    case kMatchWholeWord:
      return CharClass(text, s - 1) != CharClass(text, s) &&
             CharClass(text, e - 1) != CharClass(text, e);
    case kMatchForward:
      return CharClass(text, s - 1) != CharClass(text, s);
    case kMatchBackward:
      return CharClass(text, e - 1) != CharClass(text, e);
    default:
      return false;
  }
}

namespace {

// Character starts found from a start already known, for the boundary tests of
// the occurrences of one word in one text, tried from left to right. The byte
// before a run of lead-range bytes ends a character, and so does the byte
// before a known start; the walk back from a position stops at either, so each
// test costs the bytes since the test before (linear in the text, however long
// its runs of lead-range bytes).
class BoundaryFinder {
 public:
  explicit BoundaryFinder(std::string_view text) : m_text(text) {}

  bool Accepts(int t, size_t start, size_t n) {
    const ptrdiff_t s = static_cast<ptrdiff_t>(start);
    const ptrdiff_t e = s + static_cast<ptrdiff_t>(n);
    bool accepted = true;
    if (t == kMatchWholeWord || t == kMatchForward) accepted = Class(s - 1) != Class(s);
    if (accepted && (t == kMatchWholeWord || t == kMatchBackward)) {
      accepted = Class(e - 1) != Class(e);
    }
    // A later occurrence starts at least one byte further on, so the start of
    // the character before this one stays below every position it asks about.
    if (s > 0) m_known = StartOf(s - 1);
    return accepted;
  }

 private:
  int Class(ptrdiff_t i) const {
    if (i < 0 || i >= static_cast<ptrdiff_t>(m_text.size())) return 9;
    return ClassAtStart(m_text, StartOf(i));
  }
  // Start of the character byte i belongs to; i is not before m_known.
  ptrdiff_t StartOf(ptrdiff_t i) const {
    ptrdiff_t j = i - 1;
    while (j >= m_known && IsLeadByte(static_cast<unsigned char>(m_text[j]))) --j;
    return ((i - j - 1) % 2 == 0) ? i : i - 1;
  }

  std::string_view m_text;
  ptrdiff_t m_known = 0;  // a character start at or before every position asked
};

}  // namespace

bool HasAcceptedOccurrence(std::string_view text, std::string_view word, int t) {
  if (word.empty()) return false;
  size_t at = text.find(word);
  if (at == std::string_view::npos) return false;
  if (t == kMatchPlain) return true;
  if (t < kMatchPlain || t > kMatchBackward) return false;
  BoundaryFinder boundaries(text);
  while (at != std::string_view::npos) {
    if (boundaries.Accepts(t, at, word.size())) return true;
    at = text.find(word, at + 1);
  }
  return false;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 0x20;
    if (y >= 'A' && y <= 'Z') y += 0x20;
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
  // Both texts are folded as AnsiLower folds them, byte by byte in step: a byte
  // is a letter to fold only where it is not the second byte of a character.
  bool trailA = false;
  bool trailB = false;
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    const bool foldX = !trailA && x >= 'A' && x <= 'Z';
    const bool foldY = !trailB && y >= 'A' && y <= 'Z';
    trailA = !trailA && IsLeadByte(x);
    trailB = !trailB && IsLeadByte(y);
    if (foldX) x += 0x20;
    if (foldY) y += 0x20;
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
