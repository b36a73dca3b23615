#include "engine/multi_search.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#define WORDPROBE_X86_64 1
#endif

namespace {

constexpr size_t kNone = std::string_view::npos;

}  // namespace

MultiSearcher::MultiSearcher(std::span<const std::string> words, bool ignoreCase, SimdLevel level)
    : m_ignoreCase(ignoreCase), m_level(std::min(level, BestSimdLevel())) {
  m_shortest = words.front().size();
  for (const std::string& word : words) {
    m_words.push_back(SearchNeedle(word, ignoreCase));
    m_shortest = std::min(m_shortest, word.size());
    m_longest = std::max(m_longest, word.size());
  }
  m_filterBytes = std::min(kFilterBytes, m_shortest);
  for (size_t j = 0; j < kFilterBytes; ++j) {
    if (j >= m_filterBytes) {
      std::fill_n(m_low[j], 16, 0xFF);
      std::fill_n(m_high[j], 16, 0xFF);
      continue;
    }
    for (size_t bucket = 0; bucket < m_words.size(); ++bucket) {
      const auto bit = static_cast<uint8_t>(1u << bucket);
      const auto c = static_cast<unsigned char>(m_words[bucket][j]);
      m_low[j][c & 15] |= bit;
      m_high[j][c >> 4] |= bit;
      // The capital has the same low half as its small letter.
      if (ignoreCase && c >= 'a' && c <= 'z') m_high[j][(c - 0x20) >> 4] |= bit;
    }
  }
  for (size_t j = 0; j < kFilterBytes; ++j) {
    for (unsigned c = 0; c < 256; ++c) {
      m_byteBuckets[j][c] = m_low[j][c & 15] & m_high[j][c >> 4];
    }
  }
}

// With one word per bucket the filter has compared the first bytes exactly
// (a letter's two cases under ignore case): only the rest is left.
bool MultiSearcher::AnyWordAt(const char* text, size_t size, size_t at, unsigned buckets) const {
  for (; buckets != 0; buckets &= buckets - 1) {
    const std::string_view word = m_words[static_cast<size_t>(__builtin_ctz(buckets))];
    if (word.size() <= size - at &&
        NeedleAt(text + at + m_filterBytes, word.substr(m_filterBytes), m_ignoreCase)) {
      return true;
    }
  }
  return false;
}

size_t MultiSearcher::Find(std::string_view text) const {
  if (text.size() < m_shortest) return kNone;
  if (m_level == SimdLevel::kAvx2) return FindAvx2(text.data(), text.size());
  return FindScalar(text.data(), text.size(), 0);
}

size_t MultiSearcher::FindScalar(const char* text, size_t size, size_t from) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = from; i + m_filterBytes <= size; ++i) {
    unsigned buckets = m_byteBuckets[0][bytes[i]];
    for (size_t j = 1; j < m_filterBytes && buckets != 0; ++j) {
      buckets &= m_byteBuckets[j][bytes[i + j]];
    }
    if (buckets != 0 && AnyWordAt(text, size, i, buckets)) return i;
  }
  return kNone;
}

#if WORDPROBE_X86_64

namespace {

// The buckets whose word has, at one filter byte, each byte of v.
__attribute__((target("avx2"))) inline __m256i BucketsOf(__m256i v, __m256i low, __m256i high) {
  const __m256i halfMask = _mm256_set1_epi8(0x0F);
  return _mm256_and_si256(
      _mm256_shuffle_epi8(low, _mm256_and_si256(v, halfMask)),
      _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), halfMask)));
}

__attribute__((target("avx2"))) inline __m256i Table(const uint8_t (&table)[16]) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

__attribute__((target("avx2"))) inline __m256i Load(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

}  // namespace

// From place i on, 32 places at a time while all three filter bytes of each
// still lie inside the text: the first 32 places of which some pass the
// filter, with the buckets of each (mask tells which), or where it stopped
// (mask 0). No calls inside, so that the tables stay in registers.
__attribute__((target("avx2"), noinline)) size_t MultiSearcher::FilterAvx2(const char* text,
                                                                           size_t size, size_t i,
                                                                           uint8_t* perPlace,
                                                                           unsigned& mask) const {
  static_assert(kFilterBytes == 3);
  const __m256i low0 = Table(m_low[0]), high0 = Table(m_high[0]);
  const __m256i low1 = Table(m_low[1]), high1 = Table(m_high[1]);
  const __m256i low2 = Table(m_low[2]), high2 = Table(m_high[2]);
  for (; i + kFilterBytes + 31 <= size; i += 32) {
    const __m256i buckets =
        _mm256_and_si256(_mm256_and_si256(BucketsOf(Load(text + i), low0, high0),
                                          BucketsOf(Load(text + i + 1), low1, high1)),
                         BucketsOf(Load(text + i + 2), low2, high2));
    mask = ~static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(buckets, _mm256_setzero_si256())));
    if (mask != 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(perPlace), buckets);
      return i;
    }
  }
  mask = 0;
  return i;
}

size_t MultiSearcher::FindAvx2(const char* text, size_t size) const {
  uint8_t perPlace[32];
  unsigned mask = 0;
  size_t i = 0;
  for (;; i += 32) {
    i = FilterAvx2(text, size, i, perPlace, mask);
    if (mask == 0) break;
    for (; mask != 0; mask &= mask - 1) {
      const auto k = static_cast<size_t>(__builtin_ctz(mask));
      if (AnyWordAt(text, size, i + k, perPlace[k])) return i + k;
    }
  }
  return FindScalar(text, size, i);
}

#else

size_t MultiSearcher::FindAvx2(const char* text, size_t size) const {
  return FindScalar(text, size, 0);
}

#endif
