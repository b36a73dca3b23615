// UTF-8 checked a sequence at a time, as the tools, the import and the
// encoding check read it.
#include "platform/utf8_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8SequenceTest, ShortestFormsWithoutSurrogatesUpToTheLastCodePoint) {
  struct Case {
    std::string text;
    Utf8Check check;
    size_t length;
  };
  const Case cases[] = {
      {"a", Utf8Check::kValid, 1},
      {"\x7f", Utf8Check::kValid, 1},
      {"\xc3\xa9", Utf8Check::kValid, 2},          // é
      {"\xe7\x8c\xab", Utf8Check::kValid, 3},      // 猫
      {"\xf0\x9f\x98\x80", Utf8Check::kValid, 4},  // U+1F600
      {"\xf4\x8f\xbf\xbf", Utf8Check::kValid, 4},  // U+10FFFF
      {"\xe7\x8c", Utf8Check::kCut, 3},
      {"\xf0\x9f", Utf8Check::kCut, 4},
      {"\xe0", Utf8Check::kCut, 3},
      {"\x80", Utf8Check::kInvalid, 0},              // a continuation byte alone
      {"\xc0\xaf", Utf8Check::kInvalid, 0},          // overlong '/'
      {"\xc1\xbf", Utf8Check::kInvalid, 0},          // overlong
      {"\xe0\x80\xaf", Utf8Check::kInvalid, 0},      // overlong, three bytes
      {"\xe0\x80", Utf8Check::kInvalid, 0},          // cut, but already overlong
      {"\xed\xa0\x80", Utf8Check::kInvalid, 0},      // a surrogate
      {"\xf0\x80\x80\xaf", Utf8Check::kInvalid, 0},  // overlong, four bytes
      {"\xf4\x90\x80\x80", Utf8Check::kInvalid, 0},  // beyond U+10FFFF
      {"\xf5\x80\x80\x80", Utf8Check::kInvalid, 0},
      {"\xe7\x8c"
       "a",
       Utf8Check::kInvalid, 0},  // a broken sequence
      {"\xe7"
       "a"
       "\xab",
       Utf8Check::kInvalid, 0},
  };
  for (const Case& c : cases) {
    const Utf8Sequence sequence = CheckUtf8Sequence(c.text, 0);
    EXPECT_EQ(sequence.check, c.check) << ::testing::PrintToString(c.text);
    EXPECT_EQ(sequence.length, c.length) << ::testing::PrintToString(c.text);
    EXPECT_EQ(Utf8SequenceLength(c.text, 0), c.check == Utf8Check::kValid ? c.length : 0);
    EXPECT_EQ(IsValidUtf8(c.text), c.check == Utf8Check::kValid && c.length == c.text.size());
  }
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("cat \xe7\x8c\xab"));
  EXPECT_FALSE(IsValidUtf8("cat \xe7\x8c"));
  EXPECT_EQ(Utf8SequenceLength("a\xc3\xa9", 1), 2u);
}

}  // namespace
