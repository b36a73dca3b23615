// One pass over a block for several keywords at once. Each word has a bucket
// of its own; for every place in the text, tables indexed by the two halves of
// its first (up to three) bytes tell which buckets' words begin with those
// bytes, thirty-two places at a time, and only the words of the buckets that
// pass are compared in full. A search per word would read the block once for
// every word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/byte_search.h"

class MultiSearcher {
 public:
  static constexpr size_t kMaxWords = 8;  // one bit of a byte per bucket

  // Whether the one-pass filter beats a search per word on this processor: it
  // needs AVX2 (byte shuffles over 32 places).
  static bool Pays() { return BestSimdLevel() == SimdLevel::kAvx2; }

  // 1 to kMaxWords words, none empty. With ignoreCase, ASCII letters of words
  // and text compare without regard to case on every byte, as in ByteSearcher.
  MultiSearcher(std::span<const std::string> words, bool ignoreCase,
                SimdLevel level = BestSimdLevel());

  // Offset of the first place in text where some word stands wholly, or npos.
  size_t Find(std::string_view text) const;

  size_t Longest() const { return m_longest; }

 private:
  static constexpr size_t kFilterBytes = 3;

  size_t FindScalar(const char* text, size_t size, size_t from) const;
  size_t FindAvx2(const char* text, size_t size) const;
  size_t FilterAvx2(const char* text, size_t size, size_t i, uint8_t* perPlace,
                    unsigned& mask) const;
  // Whether a word of one of the buckets stands wholly in text at `at`.
  bool AnyWordAt(const char* text, size_t size, size_t at, unsigned buckets) const;

  std::vector<std::string> m_words;  // bucket i holds m_words[i]; folded under ignore case
  bool m_ignoreCase;
  SimdLevel m_level;
  size_t m_filterBytes = kFilterBytes;  // bytes the filter looks at: at most the shortest word
  size_t m_shortest = 0;
  size_t m_longest = 0;
  // Per filter byte j: the buckets whose word's byte j has the low (high) half
  // given by the index. Bytes past m_filterBytes accept every bucket.
  alignas(16) uint8_t m_low[kFilterBytes][16] = {};
  alignas(16) uint8_t m_high[kFilterBytes][16] = {};
  uint8_t m_byteBuckets[kFilterBytes][256] = {};  // the two halves combined, per byte value
};
