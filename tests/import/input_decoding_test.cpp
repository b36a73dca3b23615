#include "import/input_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

constexpr std::string_view kGeta = "\xE3\x80\x93";  // 〓

TEST(InputDecoding, EucJpPassesOverOneBadByteAtATime) {
  const struct {
    const char* what;
    std::string_view euc;
    std::string utf8;
    uint64_t undecodable;
    size_t firstLine;
  } cases[] = {
      {"clean: JIS X 0208, half-width katakana, JIS X 0212",
       "\xc6\xfc\xcb\xdc \x8e\xb1\x8f\xb0\xa1\n",  // 日本 ｱ丂
       "日本 ｱ丂\n", 0, 0},
      {"a byte no character begins with",
       "a\nb\xff\xc6\xfc\n",  // b, a bad byte, 日
       "a\nb" + std::string(kGeta) + "日\n", 1, 2},
      {"a lead byte before a byte that cannot follow it: the second begins again",
       "x\xc6"
       "a\xcb\xdc",  // x, a lone lead byte, a, 本
       "x" + std::string(kGeta) + "a本", 1, 1},
      {"a character cut off at the end: each byte stands for itself",
       "\n\n\xc6\xfc\x8f\xb0",  // 日, then two bytes of a three-byte character
       "\n\n日" + std::string(kGeta) + std::string(kGeta), 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DecodedText text = DecodeToUtf8(c.euc, TextEncoding::kEucJp);
    EXPECT_EQ(text.utf8, c.utf8);
    EXPECT_EQ(text.undecodable, c.undecodable);
    EXPECT_EQ(text.firstUndecodableLine, c.firstLine);
  }
}

TEST(InputDecoding, ManyBadPlacesInALargeTextStayCheap) {
  // Half a million bad bytes between good ones in a 1 MB text: each is passed
  // over without making room for the whole rest of the text again (half a
  // million times a megabyte), and every good character stays.
  std::string euc;
  std::string expected;
  uint64_t bad = 0;
  for (size_t i = 0; euc.size() < (1u << 20); ++i) {
    if (i % 64 == 0) {
      euc += "\xc6\xfc\n";  // 日
      expected += "日\n";
    } else {
      euc +=
          "\xff"
          "a";
      expected += std::string(kGeta) + "a";
      ++bad;
    }
  }
  const DecodedText text = DecodeToUtf8(euc, TextEncoding::kEucJp);
  EXPECT_EQ(text.utf8, expected);
  EXPECT_EQ(text.undecodable, bad);
  EXPECT_EQ(text.firstUndecodableLine, 2u);
}

}  // namespace
