// The occurrence search against a plain reference: every character start found
// by walking from the text's first byte, each class taken from the character
// alone, each place of the word's bytes tested in turn.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "rules/char_class.h"

namespace {

ptrdiff_t StartFromFront(std::string_view text, ptrdiff_t i) {
  ptrdiff_t p = 0;
  for (;;) {
    const ptrdiff_t next = p + (IsLeadByte(static_cast<unsigned char>(text[p])) ? 2 : 1);
    if (next > i) return p;
    p = next;
  }
}

int ReferenceClass(std::string_view text, ptrdiff_t i) {
  if (i < 0 || i >= static_cast<ptrdiff_t>(text.size())) return 9;
  // Nothing stands before the first byte of the rest, so it starts a character.
  return CharClass(text.substr(static_cast<size_t>(StartFromFront(text, i))), 0);
}

bool ReferenceAccepts(int t, std::string_view text, size_t start, size_t n) {
  const ptrdiff_t s = static_cast<ptrdiff_t>(start);
  const ptrdiff_t e = s + static_cast<ptrdiff_t>(n);
  const bool front = ReferenceClass(text, s - 1) != ReferenceClass(text, s);
  const bool back = ReferenceClass(text, e - 1) != ReferenceClass(text, e);
  switch (t) {
    case kMatchPlain:
      return true;
    case kMatchWholeWord:
      return front && back;
    case kMatchForward:
      return front;
    case kMatchBackward:
      return back;
  }
  return false;
}

bool ReferenceHas(std::string_view text, std::string_view word, int t) {
  if (word.empty()) return false;
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    if (ReferenceAccepts(t, text, at, word.size())) return true;
  }
  return false;
}

// Bytes that make boundaries hard: lead bytes (kanji, kana, full-width and the
// top of the range), trail bytes that are ASCII letters or lead-range bytes,
// letters, digits, spaces, punctuation and half-width katakana.
constexpr std::string_view kAlphabet =
    "\x81\x82\x83\x88\x8e\x93\x98\xe0\xea\xfc"
    "\x40\x41\x60\x61\x9f\xa1\xb1\xdf"
    "theATH0 :,";

const char* const kWords[] = {
    "the",      "t",     "e",        "A",        "a",        "0",    "\x83\x41",  "\x41\x83",
    "\x88\x88", "e\x82", "\x82\x60", "\x93\x41", "\x81\x40", "\xb1", "h\x88\x9f", "\x83",
};

TEST(OccurrenceSearchTest, AgreesWithTheReferenceOnGeneratedTexts) {
  std::mt19937 random(932);
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  std::uniform_int_distribution<size_t> length(0, 48);
  int disagreements = 0;
  for (int round = 0; round < 20000 && disagreements < 10; ++round) {
    std::string text;
    const size_t n = length(random);
    // Every fourth text is mostly lead-range bytes: long runs whose parity alone
    // decides the boundaries.
    const bool leadRuns = round % 4 == 0;
    for (size_t i = 0; i < n; ++i) {
      text += leadRuns && random() % 5 != 0 ? kAlphabet[random() % 10] : kAlphabet[pick(random)];
    }
    for (ptrdiff_t i = -1; i <= static_cast<ptrdiff_t>(text.size()); ++i) {
      ASSERT_EQ(CharClass(text, i), ReferenceClass(text, i)) << "position " << i;
    }
    for (const char* word : kWords) {
      for (int t = kMatchPlain; t <= kMatchBackward; ++t) {
        // The word placed in the text, too, so that every word is found often.
        for (const std::string& haystack : {text, text + word, word + text}) {
          const bool expected = ReferenceHas(haystack, word, t);
          if (HasAcceptedOccurrence(haystack, word, t) != expected) {
            ++disagreements;
            ADD_FAILURE() << "type " << t << " word " << ::testing::PrintToString(std::string(word))
                          << " text " << ::testing::PrintToString(haystack) << " expected "
                          << expected;
          }
          for (size_t at = haystack.find(word); at != std::string::npos;
               at = haystack.find(word, at + 1)) {
            ASSERT_EQ(TestOccurrence(t, haystack, at, std::strlen(word)),
                      ReferenceAccepts(t, haystack, at, std::strlen(word)));
          }
        }
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(OccurrenceSearchTest, RejectsUnknownTypesAndEmptyWords) {
  EXPECT_FALSE(HasAcceptedOccurrence("the cat", "", kMatchPlain));
  EXPECT_FALSE(HasAcceptedOccurrence("the cat", "cat", -1));
  EXPECT_FALSE(HasAcceptedOccurrence("the cat", "cat", kMatchBackward + 1));
}

}  // namespace
