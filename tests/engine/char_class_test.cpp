#include "rules/char_class.h"

#include <gtest/gtest.h>

namespace {

struct ClassCase {
  const char* text;
  int position;
  int expected;
  const char* what;
};

TEST(CharClassTest, EveryClassAndBoundary) {
  const ClassCase cases[] = {
      {"a", 0, 0, "letter"},
      {"7", 0, 0, "digit"},
      {"'", 0, 1, "ASCII punctuation"},
      {"\xa1", 0, 1, "half-width mark ｡"},
      {"\xa5", 0, 1, "half-width mark ･"},
      {"\xa6", 0, 2, "half-width katakana ｦ"},
      {"\xdf", 0, 2, "half-width ﾟ"},
      {"\x83\x40", 0, 3, "full-width katakana ァ, first byte"},
      {"\x83\x40", 1, 3, "ァ, second byte"},
      {"\x83\x96", 1, 3, "ヶ"},
      {"\x83\x7f", 0, 10, "the gap 0x837F in the katakana range"},
      {"\x82\x9f", 0, 4, "hiragana ぁ"},
      {"\x82\xf1", 0, 4, "hiragana ん"},
      {"\x88\x9f", 0, 5, "kanji level 1 亜"},
      {"\xea\x9e", 0, 5, "kanji level 2, last"},
      {"\xed\x40", 0, 10, "extension kanji are class 10"},
      {"\x82\x4f", 0, 6, "full-width ０"},
      {"\x82\x9a", 0, 6, "full-width ｚ"},
      {"\x81\x41", 0, 7, "、"},
      {"\x81\x5b", 0, 7, "long-vowel mark ー"},
      {"\x81\x7a", 0, 7, "】"},
      {"\x81\x40", 0, 8, "full-width space"},
      {"\x87\x40", 0, 10, "① is another double-byte character"},
      {" ", 0, 9, "blank"},
      {"\x01", 0, 9, "control"},
      {"\x80", 0, 9, "0x80"},
      {"\xa0", 0, 9, "0xA0"},
      {"\xfd", 0, 9, "0xFD"},
      {"ab", -1, 9, "before the start"},
      {"ab", 2, 9, "the terminating zero"},
      {"a\x82", 1, 10, "a lead byte at the end pairs with the zero byte"},
      {"a\x82", 2, 9, "after the end of a text ending in a lead byte"},
      {"\x83\x41"
       "A",
       1, 3, "trail byte 'A' of ア belongs to ア"},
      {"\x83\x41"
       "A",
       2, 0, "the letter after it"},
      {"\x81\x81\x81", 2, 10, "third byte of a lead-range run starts a character"},
      {"\x81\x81\x81", 1, 10, "second byte of a lead-range run"},
  };
  for (const ClassCase& c : cases) {
    EXPECT_EQ(CharClass(c.text, c.position), c.expected) << c.what;
  }
}

TEST(CharClassTest, WalkDecidesCharacterStarts) {
  // x 亜 亜: the bytes 0x88 0x9F 0x88 0x9F after one single byte.
  const std::string text = "x\x88\x9f\x88\x9f";
  for (int i = 1; i < 5; ++i) EXPECT_EQ(CharClass(text, i), 5) << i;
  // A run of lead-range bytes after a single byte pairs from the run's start.
  const std::string run =
      "a\x95\x95\x95\x95"
      "b";  // a, 0x9595 twice, b
  EXPECT_EQ(CharClass(run, 4), 5);
  EXPECT_EQ(CharClass(run, 5), 0);
}

struct OccurrenceCase {
  const char* text;
  const char* word;
  int type;
  bool accepted;
  const char* what;
};

TEST(TestOccurrenceTest, BoundariesInMixedText) {
  const OccurrenceCase cases[] = {
      {"a cat's tail", "cat", kMatchWholeWord, true, "letter then punctuation"},
      {"cats", "cat", kMatchWholeWord, false, "longer word"},
      {"cats and cat", "cat", kMatchWholeWord, true, "search moves past a rejected place"},
      {"cats", "cat", kMatchForward, true, "forward accepts a prefix"},
      {"bobcat", "cat", kMatchForward, false, "forward rejects a suffix"},
      {"bobcat", "cat", kMatchBackward, true, "backward accepts a suffix"},
      {"bobcats", "cat", kMatchPlain, true, "plain accepts anything"},
      {"cat", "cat", 4, false, "unknown match type"},
      // 辞書を引く: kanji followed by hiragana.
      {"\x8e\xab\x8f\x91\x82\xf0\x88\xf8\x82\xad", "\x8e\xab\x8f\x91", kMatchWholeWord, true,
       "辞書 in 辞書を引く"},
      // 電子辞書: kanji on both sides.
      {"\x93\x64\x8e\x71\x8e\xab\x8f\x91", "\x8e\xab\x8f\x91", kMatchWholeWord, false,
       "辞書 in 電子辞書"},
      {"\x93\x64\x8e\x71\x8e\xab\x8f\x91 : ", "\x8e\xab\x8f\x91", kMatchBackward, true,
       "辞書 at the end of 電子辞書 :"},
      {"\x93\x64\x8e\x71\x8e\xab\x8f\x91 : ", "\x8e\xab\x8f\x91", kMatchForward, false,
       "辞書 inside 電子辞書 as forward match"},
      // ア (83 41) followed by イ (83 43): the bytes 41 83 straddle the two.
      {"\x83\x41\x83\x43", "\x41\x83", kMatchPlain, true, "plain finds bytes across characters"},
      {"\x83\x41\x83\x43", "\x41\x83", kMatchForward, false,
       "forward rejects a mid-character start"},
      {"\x83\x41\x83\x43", "\x41\x83", kMatchBackward, false,
       "backward rejects an end inside a character"},
      // ア then x: the word "Ax" starts on the trail byte of ア and ends at the text's end.
      {"\x83\x41x", "Ax", kMatchBackward, true, "backward accepts a mid-character start"},
      {"\x83\x41x", "Ax", kMatchForward, false, "forward rejects the same place"},
      // Full-width letters form one class: ＡＢ is one word.
      {"\x82\x60\x82\x61", "\x82\x60", kMatchWholeWord, false, "Ａ inside ＡＢ"},
  };
  for (const OccurrenceCase& c : cases) {
    EXPECT_EQ(HasAcceptedOccurrence(c.text, c.word, c.type), c.accepted) << c.what;
  }
}

TEST(TestOccurrenceTest, SingleOccurrenceTest) {
  EXPECT_TRUE(TestOccurrence(kMatchWholeWord, "a cat", 2, 3));
  EXPECT_FALSE(TestOccurrence(kMatchWholeWord, "a cats", 2, 3));
  EXPECT_FALSE(TestOccurrence(-1, "cat", 0, 3));
}

TEST(CaseTest, FoldingLeavesDoubleByteCharactersWhole) {
  // ア has trail byte 'A'; Ａ is full-width; ｱ is half-width katakana.
  std::string text = "APPLE \x83\x41 \x82\x60 \xb1 Z";
  FoldAsciiCase(text);
  EXPECT_EQ(text, "apple \x83\x41 \x82\x60 \xb1 z");
  EXPECT_EQ(AnsiLower("AbC\x83\x41"), "abc\x83\x41");
  EXPECT_EQ(AnsiUpper("aBc\x83\x61"), "ABC\x83\x61");  // 0x8361 keeps its trail byte 'a'
}

TEST(CaseTest, CompareNoCaseFoldsEveryByte) {
  EXPECT_EQ(CompareNoCase("Apple", "aPPLE"), 0);
  EXPECT_LT(CompareNoCase("apple", "Banana"), 0);
  EXPECT_GT(CompareNoCase("b", "A"), 0);
  EXPECT_LT(CompareNoCase("ab", "abc"), 0);
  EXPECT_EQ(CompareNoCase("\x83\x41", "\x83\x61"), 0);  // trail bytes fold too
}

TEST(CaseTest, CompareTextNoCaseKeepsDoubleByteCharactersWhole) {
  EXPECT_EQ(CompareTextNoCase("Apple", "aPPLE"), 0);
  EXPECT_LT(CompareTextNoCase("apple", "Banana"), 0);
  EXPECT_LT(CompareTextNoCase("ab", "abc"), 0);
  EXPECT_NE(CompareTextNoCase("\x83\x41", "\x83\x61"), 0);  // ア and ヂ
  EXPECT_LT(CompareTextNoCase("\x83\x41", "\x83\x61"), 0);
  // After a character, letters fold again: アB equals アb.
  EXPECT_EQ(CompareTextNoCase("\x83\x41" "B", "\x83\x41" "b"), 0);
  // A lead-range byte that is itself a second byte does not start a character.
  EXPECT_EQ(CompareTextNoCase("\x81\x81" "A", "\x81\x81" "a"), 0);
}

}  // namespace
