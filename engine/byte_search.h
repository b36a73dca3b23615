// Fast byte-string search for the text scan: finds the places where a keyword's
// bytes stand in a large block, exactly or with ASCII letters compared without
// regard to case. Two rarely seen bytes of the needle are compared at their
// offsets sixteen or thirty-two places at a time, and only places where both
// agree are compared in full.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The instruction sets the search can use; the best one the processor offers is
// chosen at run time, and tests may ask for a lesser one.
enum class SimdLevel { kScalar, kSse2, kAvx2 };

SimdLevel BestSimdLevel();

class ByteSearcher {
 public:
  // needle must not be empty. With ignoreCase, ASCII letters of needle and text
  // compare without regard to case (every byte, trail bytes too), so the places
  // found include every place where the case-folded text holds the needle.
  ByteSearcher(std::string_view needle, bool ignoreCase, SimdLevel level = BestSimdLevel());

  // Offset of the first place in text where the needle stands wholly, or npos.
  size_t Find(std::string_view text) const;

  size_t size() const { return m_needle.size(); }

 private:
  size_t FindScalar(const char* text, size_t size) const;
  size_t FindSse2(const char* text, size_t size) const;
  size_t FindAvx2(const char* text, size_t size) const;
  bool MatchesAt(const char* place) const;

  std::string m_needle;  // folded to lower case when m_ignoreCase
  bool m_ignoreCase;
  SimdLevel m_level;
  // The two probe offsets (equal for a one-byte needle) and, per probe, the byte
  // looked for and the bits set on the text's byte before comparing (0x20 for a
  // letter under ignore case, so that both cases compare equal).
  size_t m_offset1 = 0;
  size_t m_offset2 = 0;
  unsigned char m_probe1 = 0;
  unsigned char m_probe2 = 0;
  unsigned char m_orBits1 = 0;
  unsigned char m_orBits2 = 0;
};

// A needle as the searches compare it: with ignoreCase, A-Z lowered on every
// byte (trail bytes too).
std::string SearchNeedle(std::string_view word, bool ignoreCase);

// Whether place holds needle (made by SearchNeedle); with ignoreCase the bytes
// of place are lowered before comparing.
bool NeedleAt(const char* place, std::string_view needle, bool ignoreCase);

// How many bytes of data equal byte.
size_t CountByte(std::string_view data, char byte, SimdLevel level = BestSimdLevel());
