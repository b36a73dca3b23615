// Inputs the fuzzers found, kept so that the faults stay fixed.
#include <gtest/gtest.h>

#include <string>

#include "engine/char_class.h"

namespace {

// The codes between the two kanji levels (0x9873 to 0x989E) hold no kanji: they
// are "every other double-byte character", not class 5.
TEST(CharClassRegression, CodesBetweenTheKanjiLevelsAreClassTen) {
  const struct {
    unsigned code;
    int expected;
  } cases[] = {
      {0x9872, 5},                               // the last kanji of level 1 (腕)
      {0x9873, 10},                              // the first code after it
      {0x987E, 10}, {0x9880, 10}, {0x989E, 10},  // the fuzzer's input: the last code before level 2
      {0x989F, 5},                               // the first kanji of level 2 (弌)
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DoubleByteClass(c.code), c.expected) << std::hex << c.code;
    const std::string text{static_cast<char>(c.code >> 8), static_cast<char>(c.code & 0xFF)};
    EXPECT_EQ(CharClass(text, 0), c.expected) << std::hex << c.code;
    EXPECT_EQ(CharClass(text, 1), c.expected) << std::hex << c.code;
  }
  // So a kanji word next to such a code is a word of its own.
  const std::string line = "\x8e\xab\x8f\x91\x98\x9e";  // 辞書, then the code 0x989E
  EXPECT_TRUE(HasAcceptedOccurrence(line, "\x8e\xab\x8f\x91", kMatchWholeWord));
}

}  // namespace
