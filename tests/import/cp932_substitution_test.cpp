/*
 * Checks how UTF-8 text is made to fit code page 932: characters the code page lacks are first
 * replaced, then the result is converted to bytes. Encode runs both steps as one, so the tests see
 * the final bytes together with the tally of what was replaced. A table fixes the outcome for each
 * kind of character, a second test follows the tally over several calls, and the last walks the
 * code page itself to show that nothing it already holds is touched.
 */
#include "import/cp932_substitution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"

namespace {

struct Case {
  std::string utf8;
  std::string cp932;
  uint64_t unaccented;
  uint64_t geta;
  const char* what;
};

// The tally is added to, not reset, so the caller decides whether it covers one text or several.
std::string Encode(std::string_view utf8, SubstitutionCounts* counts) {
  std::string substituted;
  SubstituteForCp932(utf8, substituted, *counts);
  std::string out;
  AppendAsCp932(substituted, out);
  return out;
}

TEST(Cp932Substitution, MapsEveryCharacterOrSaysWhatItDidInstead) {
  const std::vector<Case> cases = {
      {"apple : fruit\t1", "apple : fruit\t1", 0, 0, "ASCII and tab as they are"},
      {"辞書【じしょ】", "\x8e\xab\x8f\x91\x81\x79\x82\xb6\x82\xb5\x82\xe5\x81\x7a", 0, 0,
       "kanji, kana"},
      {"ｶﾀｶﾅ", "\xb6\xc0\xb6\xc5", 0, 0, "half-width katakana stay single bytes"},
      {"\xE3\x80\x9C", "\x81\x60", 0, 0, "〜 (wave dash) as code page 932's 0x8160"},
      {"\xEF\xBD\x9E", "\x81\x60", 0, 0, "～ (full-width tilde) as 0x8160 too"},
      {"①", "\x87\x40", 0, 0, "code page 932's own symbols"},
      {"Tōkyō", "Tokyo", 2, 0, "macrons"},
      {"café crème ñ Ō", "cafe creme n O", 4, 0, "acute, grave, tilde, capital"},
      {"ά ё", "\x83\xbf \x84\x76", 1, 0, "Greek ά loses its accent; ё is in the code page"},
      {"o\xCC\x84", "o", 1, 0, "a combining macron is left out"},
      {"Ærø ß",
       "\x81\xac"
       "r\x81\xac \x81\xac",
       0, 3, "letters without a decomposition"},
      {"😀", "\x81\xac", 0, 1, "a character beyond the Basic Multilingual Plane"},
      {"a\x01"
       "b\x1A",
       "a\x81\xac"
       "b\x81\xac",
       0, 2, "control characters would end a line or the file"},
      {"x\xFF\xC3y",
       "x\x81\xac\x81\xac"
       "y",
       0, 2, "bytes that are not UTF-8"},
      {"\xE3\x80\x93", "\x81\xac", 0, 0, "〓 itself is no substitution"},
  };
  for (const Case& c : cases) {
    // A fresh tally for each case; a shared one would carry the counts of earlier cases along.
    SubstitutionCounts counts;
    EXPECT_EQ(Encode(c.utf8, &counts), c.cp932) << c.what;
    EXPECT_EQ(counts.unaccented, c.unaccented) << c.what;
    EXPECT_EQ(counts.geta, c.geta) << c.what;
  }
}

TEST(Cp932Substitution, RemembersTheFirstCharacterSubstituted) {
  SubstitutionCounts counts;
  Encode("abc", &counts);
  EXPECT_EQ(counts.first, 0U);
  // Here ø becomes a geta and ō loses its macron, and é in the next call makes the third
  // substitution. The first one stays ø although later calls substitute more.
  Encode("xøō", &counts);
  Encode("é", &counts);
  EXPECT_EQ(counts.first, U'ø');
  EXPECT_EQ(counts.Total(), 3U);
}

// Every double-byte code of code page 932 read as Unicode and written back
// reads as the same text: the table and the system's converter agree.
TEST(Cp932Substitution, RoundTripsEveryCodeOfTheCodePage) {
  size_t codes = 0;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;  // never a trail byte
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = Cp932ToUtf8(bytes);
      if (utf8 == "\xEF\xBF\xBD") continue;  // no character there
      // Counted so that the loop cannot pass by skipping everything.
      ++codes;
      SubstitutionCounts counts;
      const std::string back = Encode(utf8, &counts);
      ASSERT_EQ(counts.Total(), 0U) << std::hex << lead << trail;
      // Compared as text and not as bytes, because code page 932 holds some characters under more
      // than one code and only one of them can come back.
      ASSERT_EQ(Cp932ToUtf8(back), utf8) << std::hex << lead << trail;
    }
  }
  EXPECT_GT(codes, 7000U);  // JIS X 0208 and the extensions were all there
  // The half-width katakana are single bytes with one code each, so here the bytes themselves must
  // return.
  for (unsigned b = 0xA1; b <= 0xDF; ++b) {
    const std::string bytes(1, static_cast<char>(b));
    SubstitutionCounts counts;
    EXPECT_EQ(Encode(Cp932ToUtf8(bytes), &counts), bytes);
  }
}

}  // namespace
