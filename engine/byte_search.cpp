/*
 * Finds a byte string in text by testing two of its rarest bytes first and comparing the whole
 * needle just where both stand. The constructor folds the needle if asked, rates its bytes with a
 * frequency table and fixes the two probes; Find then runs the search for the level that was
 * settled there. The AVX2 search leaves its tail to SSE2, which leaves its own to the scalar
 * search, so the first match is returned at any level. CountByte uses the same levels to count one
 * byte value.
 */
#include "engine/byte_search.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define WORDPROBE_X86_64 1
#endif

namespace {

constexpr size_t kNone = std::string_view::npos;

unsigned char FoldByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
}

// Rough share of each byte in mixed English and Japanese (code page 932)
// dictionary text, in hundredths of a percent. Only the order matters: the
// rarest needle bytes make the best probes.
constexpr std::array<unsigned short, 256> kByteFrequency = [] {
  // Later steps add to or replace earlier ones, so their order counts. 'e' gets 30, then 25, then
  // 1000, which makes 1055; 'E' gets 30, 25 and 1000 / 20, which makes 105. 0x82 is set to 1000
  // whatever it had before.
  std::array<unsigned short, 256> f{};
  for (int b = 0; b < 256; ++b) f[b] = 1;       // control bytes and unused codes
  for (int b = 0x21; b < 0x7F; ++b) f[b] = 30;  // ASCII punctuation
  for (int b = '0'; b <= '9'; ++b) f[b] = 50;
  // Trail bytes: spread thinly over 0x40-0xFC, a little more where the
  // hiragana and the commonest kanji fall.
  for (int b = 0x40; b <= 0xFC; ++b) f[b] = static_cast<unsigned short>(f[b] + 25);
  for (int b = 0x9F; b <= 0xF1; ++b) f[b] = static_cast<unsigned short>(f[b] + 15);
  // Lead bytes: hiragana, punctuation, katakana, kanji.
  f[0x82] = 1000;
  f[0x81] = 600;
  f[0x83] = 500;
  for (int b = 0x88; b <= 0x9F; ++b) f[b] = 150;
  for (int b = 0xE0; b <= 0xEA; ++b) f[b] = 50;
  // English letters, lower case, by their usual share; capitals far rarer.
  constexpr const char* kLetters = "etaoinsrhldcumfpgwybvkxjqz";
  constexpr unsigned short kShare[26] = {1000, 700, 650, 600, 570, 570, 530, 500, 420,
                                         330,  320, 230, 230, 200, 180, 160, 160, 150,
                                         140,  120, 80,  60,  15,  10,  8,   6};
  for (int i = 0; i < 26; ++i) {
    const int lower = kLetters[i];
    f[lower] = static_cast<unsigned short>(f[lower] + kShare[i]);
    f[lower - 0x20] = static_cast<unsigned short>(f[lower - 0x20] + kShare[i] / 20);
  }
  f[' '] = 1600;
  f['\n'] = 300;
  f['\r'] = 300;
  f[','] = 120;
  f['.'] = 120;
  f[':'] = 150;  // the " : " between head part and translation
  return f;
}();

// How common a probe is under ignore case: both cases of a letter count.
unsigned ProbeFrequency(unsigned char c, bool ignoreCase) {
  // Expects a folded byte. For 'e' it gives 1055 + 105 = 1160.
  if (ignoreCase && c >= 'a' && c <= 'z') return kByteFrequency[c] + kByteFrequency[c - 0x20];
  return kByteFrequency[c];
}

}  // namespace

SimdLevel BestSimdLevel() {
#if WORDPROBE_X86_64
  // Asked once and kept for later calls. SSE2 needs no test, since it belongs to x86-64 itself.
  static const SimdLevel level =
      __builtin_cpu_supports("avx2") ? SimdLevel::kAvx2 : SimdLevel::kSse2;
  return level;
#else
  return SimdLevel::kScalar;
#endif
}

// The level is capped by what the processor has, so that asking for AVX2 cannot run it on a
// machine without it. This relies on the levels being declared in rising order.
ByteSearcher::ByteSearcher(std::string_view needle, bool ignoreCase, SimdLevel level)
    : m_needle(SearchNeedle(needle, ignoreCase)),
      m_ignoreCase(ignoreCase),
      m_level(std::min(level, BestSimdLevel())) {
  const auto frequency = [this](size_t i) {
    return ProbeFrequency(static_cast<unsigned char>(m_needle[i]), m_ignoreCase);
  };
  // Strictly less keeps the earlier of two equally rare bytes. In "the", matched with case, t
  // rates 755, h 475 and e 1055, so the first probe is h at offset 1 and the second is t at offset
  // 0.
  for (size_t i = 1; i < m_needle.size(); ++i) {
    if (frequency(i) < frequency(m_offset1)) m_offset1 = i;
  }
  // Equal offsets mean that no second probe has been picked yet; for a one-byte needle they stay
  // equal.
  m_offset2 = m_offset1;
  for (size_t i = 0; i < m_needle.size(); ++i) {
    if (i != m_offset1 && (m_offset2 == m_offset1 || frequency(i) < frequency(m_offset2))) {
      m_offset2 = i;
    }
  }
  const auto setProbe = [this](size_t offset, unsigned char& probe, unsigned char& orBits) {
    probe = static_cast<unsigned char>(m_needle[offset]);
    // OR with 0x20 turns 'E' into 'e' and lets no third byte match a letter probe. Other probes
    // get 0, because the OR would make 0x40 look like 0x60.
    orBits = (m_ignoreCase && probe >= 'a' && probe <= 'z') ? 0x20 : 0;
  };
  setProbe(m_offset1, m_probe1, m_orBits1);
  setProbe(m_offset2, m_probe2, m_orBits2);
}

std::string SearchNeedle(std::string_view word, bool ignoreCase) {
  std::string needle(word);
  if (ignoreCase) {
    for (char& c : needle) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
  }
  return needle;
}

// A loop rather than memcmp: most places tested differ in their first bytes.
bool NeedleAt(const char* place, std::string_view needle, bool ignoreCase) {
  for (size_t i = 0; i < needle.size(); ++i) {
    auto c = static_cast<unsigned char>(place[i]);
    // Folds the text side alone: the needle must come from SearchNeedle with the same ignoreCase,
    // and needle.size() bytes must be readable at place.
    if (ignoreCase) c = FoldByte(c);
    if (c != static_cast<unsigned char>(needle[i])) return false;
  }
  return true;
}

bool ByteSearcher::MatchesAt(const char* place) const {
  return NeedleAt(place, m_needle, m_ignoreCase);
}

size_t ByteSearcher::Find(std::string_view text) const {
  const size_t n = m_needle.size();
  if (text.size() < n) return kNone;
  if (n == 1 && m_orBits1 == 0) {
    const void* hit = std::memchr(text.data(), m_probe1, text.size());
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : kNone;
  }
  switch (m_level) {
    case SimdLevel::kAvx2:
      return FindAvx2(text.data(), text.size());
    case SimdLevel::kSse2:
      return FindSse2(text.data(), text.size());
    default:
      return FindScalar(text.data(), text.size());
  }
}

size_t ByteSearcher::FindScalar(const char* text, size_t size) const {
  const size_t n = m_needle.size();
  for (size_t i = 0; i + n <= size; ++i) {
    if (m_orBits1 == 0) {  // jump to the next place where the first probe stands
      // The count covers the places left where the needle still fits: with size 10, n 3 and i 0 it
      // is 8, for the places 0 to 7. The loop condition keeps it at 1 or more.
      const void* hit = std::memchr(text + i + m_offset1, m_probe1, size - n + 1 - i);
      if (!hit) return kNone;
      i = static_cast<size_t>(static_cast<const char*>(hit) - text) - m_offset1;
    }
    const unsigned char a = static_cast<unsigned char>(text[i + m_offset1]) | m_orBits1;
    const unsigned char b = static_cast<unsigned char>(text[i + m_offset2]) | m_orBits2;
    if (a == m_probe1 && b == m_probe2 && MatchesAt(text + i)) return i;
  }
  return kNone;
}

#if WORDPROBE_X86_64

// Both vector searches test the places i to i + width - 1 at once; they stop
// while every byte they load still lies inside the text, and the few places
// left at the end go to the scalar search.

size_t ByteSearcher::FindSse2(const char* text, size_t size) const {
  const size_t n = m_needle.size();
  const __m128i probe1 = _mm_set1_epi8(static_cast<char>(m_probe1));
  const __m128i probe2 = _mm_set1_epi8(static_cast<char>(m_probe2));
  const __m128i or1 = _mm_set1_epi8(static_cast<char>(m_orBits1));
  const __m128i or2 = _mm_set1_epi8(static_cast<char>(m_orBits2));
  size_t i = 0;
  // The last byte a load can touch is i + (n - 1) + 15, which must stay below size. A needle of 3
  // bytes thus needs 18 bytes of text for one round.
  for (; i + n + 15 <= size; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m_offset1));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m_offset2));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, or1), probe1),
                                        _mm_cmpeq_epi8(_mm_or_si128(b, or2), probe2))));
    // Bit k stands for place i + k. Clearing the lowest bit each time tries the places in rising
    // order, so the first match wins: a mask of binary 10100 tries i + 2, then i + 4.
    for (; mask != 0; mask &= mask - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (MatchesAt(text + at)) return at;
    }
  }
  // The tail may be shorter than the needle, which FindScalar answers with kNone; that value must
  // not have i added to it.
  const size_t rest = FindScalar(text + i, size - i);
  return rest == kNone ? kNone : i + rest;
}

// The attribute lets this one function use AVX2 instructions in a build for plain x86-64; it may
// run only where BestSimdLevel has found them.
__attribute__((target("avx2"))) size_t ByteSearcher::FindAvx2(const char* text, size_t size) const {
  const size_t n = m_needle.size();
  const __m256i probe1 = _mm256_set1_epi8(static_cast<char>(m_probe1));
  const __m256i probe2 = _mm256_set1_epi8(static_cast<char>(m_probe2));
  const __m256i or1 = _mm256_set1_epi8(static_cast<char>(m_orBits1));
  const __m256i or2 = _mm256_set1_epi8(static_cast<char>(m_orBits2));
  size_t i = 0;
  for (; i + n + 31 <= size; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + m_offset1));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + m_offset2));
    unsigned mask = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, or1), probe1),
                                              _mm256_cmpeq_epi8(_mm256_or_si256(b, or2), probe2))));
    for (; mask != 0; mask &= mask - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (MatchesAt(text + at)) return at;
    }
  }
  const size_t rest = FindSse2(text + i, size - i);
  return rest == kNone ? kNone : i + rest;
}

#else

size_t ByteSearcher::FindSse2(const char* text, size_t size) const {
  return FindScalar(text, size);
}
size_t ByteSearcher::FindAvx2(const char* text, size_t size) const {
  return FindScalar(text, size);
}

#endif

namespace {

#if WORDPROBE_X86_64

size_t CountByteSse2(const char* data, size_t size, char byte) {
  const __m128i wanted = _mm_set1_epi8(byte);
  size_t count = 0;
  size_t i = 0;
  while (i + 16 <= size) {
    // Each lane counts down by one per equal byte; 255 rounds at most before
    // the lanes are summed, so that none overflows.
    const size_t end = std::min(size & ~size_t{15}, i + 255 * 16);
    // A size of 5000 gives rounds ending at 4080 and 4992, and the last 8 bytes go to std::count.
    __m128i lanes = _mm_setzero_si128();
    for (; i < end; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      // An equal byte compares as 0xFF, which is -1, so subtracting it adds 1 to its lane.
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, wanted));
    }
    // Against zero this sums each group of eight lanes into a 64-bit half, at most 8 * 255 = 2040,
    // beyond what a byte lane could hold.
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
  return count + static_cast<size_t>(std::count(data + i, data + size, byte));
}

__attribute__((target("avx2"))) size_t CountByteAvx2(const char* data, size_t size, char byte) {
  const __m256i wanted = _mm256_set1_epi8(byte);
  size_t count = 0;
  size_t i = 0;
  while (i + 32 <= size) {
    const size_t end = std::min(size & ~size_t{31}, i + 255 * 32);
    __m256i lanes = _mm256_setzero_si256();
    for (; i < end; i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(v, wanted));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    alignas(32) unsigned long long parts[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(parts), sums);
    count += static_cast<size_t>(parts[0] + parts[1] + parts[2] + parts[3]);
  }
  // Fewer than 32 bytes are left; SSE2 and std::count finish them.
  return count + CountByteSse2(data + i, size - i, byte);
}

#endif

}  // namespace

size_t CountByte(std::string_view data, char byte, SimdLevel level) {
#if WORDPROBE_X86_64
  switch (std::min(level, BestSimdLevel())) {
    case SimdLevel::kAvx2:
      return CountByteAvx2(data.data(), data.size(), byte);
    case SimdLevel::kSse2:
      return CountByteSse2(data.data(), data.size(), byte);
    default:
      break;
  }
#else
  (void)level;
#endif
  // Reached at the scalar level; empty data gives 0.
  return static_cast<size_t>(std::count(data.begin(), data.end(), byte));
}
