// Inputs the fuzzers found, kept so that the faults stay fixed.
#include <gtest/gtest.h>

#include <string>

#include "rules/char_class.h"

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

namespace {

// A lead byte that ends a text pairs with the terminating zero byte, and no
// code with a zero trail byte is a kanji: class 10 for every lead byte, where
// the code alone would say class 5 for 0x89-0x9F and 0xE0-0xEA. A line cut
// inside a double-byte character ends so.
TEST(CharClassRegression, ALeadByteThatEndsATextIsClassTen) {
  const std::string neko = "\x94\x4c";  // 猫
  for (unsigned char lead : {0x81, 0x88, 0x89, 0x94, 0x98, 0x9f, 0xe0, 0xea, 0xeb, 0xfc}) {
    const std::string text = neko + static_cast<char>(lead);
    EXPECT_EQ(CharClass(text, 2), 10) << std::hex << int(lead);
    EXPECT_EQ(CharClass(text, 3), 9) << std::hex << int(lead);  // after the end
    // So 猫 ends a word there: backward and whole-word matching find it.
    EXPECT_TRUE(HasAcceptedOccurrence(text, neko, kMatchBackward)) << std::hex << int(lead);
    EXPECT_TRUE(HasAcceptedOccurrence(text, neko, kMatchWholeWord)) << std::hex << int(lead);
    EXPECT_TRUE(TestOccurrence(kMatchBackward, text, 0, 2)) << std::hex << int(lead);
  }
  // Inside a text the same lead byte keeps the class of its code: 猫猫.
  EXPECT_EQ(CharClass(neko + neko, 2), 5);
  EXPECT_FALSE(TestOccurrence(kMatchBackward, neko + neko, 0, 2));
}

}  // namespace
