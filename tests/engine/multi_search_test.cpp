#include "engine/multi_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/guarded_page.h"

namespace {

constexpr size_t kNone = std::string_view::npos;
constexpr SimdLevel kLevels[] = {SimdLevel::kScalar, SimdLevel::kAvx2};

char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
}

// The first place where some word stands, word by word and place by place.
size_t NaiveFind(std::string_view text, const std::vector<std::string>& words, bool ignoreCase) {
  for (size_t i = 0; i < text.size(); ++i) {
    for (const std::string& word : words) {
      if (word.size() > text.size() - i) continue;
      if (std::equal(word.begin(), word.end(), text.begin() + static_cast<ptrdiff_t>(i),
                     [&](char a, char b) { return ignoreCase ? Fold(a) == Fold(b) : a == b; })) {
        return i;
      }
    }
  }
  return kNone;
}

std::string Describe(const std::vector<std::string>& words, bool ignoreCase, SimdLevel level) {
  std::string d = "level " + std::to_string(static_cast<int>(level)) +
                  (ignoreCase ? " ignore case, words" : ", words");
  for (const std::string& word : words) d += " [" + word + "]";
  return d;
}

}  // namespace

// Random texts and word sets over a small alphabet, so that words overlap,
// share beginnings and stand at every place, block ends included. The
// alphabet holds the bytes whose case bit is that of a letter but which are no
// letters ('@' and '`', '[' and '{', 0xC1 and 0xE1), and a lead byte.
TEST(MultiSearchTest, AgreesWithANaiveSearchOnRandomText) {
  std::mt19937 rng(20240612);
  const std::string alphabet = "abAB@`[{\x82\xc1\xe1 \n";
  const auto randomBytes = [&](size_t n) {
    std::string s(n, ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> words(1 + rng() % MultiSearcher::kMaxWords);
    for (std::string& word : words) {
      word = randomBytes(1 + rng() % (round % 5 == 0 ? 40 : 5));
    }
    // Texts long enough for the vector search, and some shorter than a word.
    std::string text = randomBytes(rng() % (round % 2 == 0 ? 300 : 70));
    if (round % 3 == 0) {  // a word at the end, or a byte short of it
      const std::string& word = words[rng() % words.size()];
      if (word.size() <= text.size()) {
        const size_t room = text.size() - word.size();
        text.replace(room - std::min<size_t>(rng() % 2, room), word.size(), word);
      }
    }
    for (bool ignoreCase : {false, true}) {
      const size_t expected = NaiveFind(text, words, ignoreCase);
      for (SimdLevel level : kLevels) {
        ASSERT_EQ(MultiSearcher(words, ignoreCase, level).Find(text), expected)
            << Describe(words, ignoreCase, level) << " text [" << text << "]";
      }
    }
  }
}

TEST(MultiSearchTest, FindsTheEarliestPlaceOfAnyWord) {
  const struct Case {
    const char* what;
    std::vector<std::string> words;
    bool ignoreCase;
    std::string text;
    size_t expected;
  } cases[] = {
      {"a later word that begins earlier", {"cdef", "bcd"}, false, "abcdefg", 1},
      {"a word inside another", {"abcd", "bc"}, false, "xabcd", 1},
      {"words sharing their first bytes", {"stone", "stop", "sto"}, false, "a stop", 2},
      {"the same word twice", {"fire", "fire"}, false, "campfire", 4},
      {"one-byte words", {"q", "z"}, false, "the quiz", 4},
      {"overlapping places of one word", {"aaab"}, false, "aaaaab", 2},
      {"only beginnings of words", {"water", "wind"}, false, "watewin", kNone},
      {"a word cut by the end", {"winds", "fires"}, false, "wind fire", kNone},
      {"ignore case: capitals in the text", {"water", "wind"}, true, "a WINDy WATER", 2},
      {"ignore case: capitals in the words", {"WATER", "Fire"}, true, "wildfire", 4},
      {"ignore case: '@' is no capital of '`'", {"`x", "{y"}, true, "@x [y `x", 6},
      {"ignore case: 0xC1 is no capital of 0xE1", {"\xe1\xe1", "zz"}, true, "\xc1\xc1\xe1\xe1", 2},
      {"ignore case: trail bytes fold too", {"\x83\x61", "zz"}, true, "\x83\x41", 0},  // ア
      {"exact case", {"Water", "FIRE"}, false, "water fire Water", 11},
  };
  for (const Case& c : cases) {
    // Padded to reach the vector search, and bare for the scalar search.
    const std::string padded = std::string(100, '.') + c.text;
    for (SimdLevel level : kLevels) {
      const MultiSearcher searcher(c.words, c.ignoreCase, level);
      EXPECT_EQ(searcher.Find(c.text), c.expected) << c.what;
      EXPECT_EQ(searcher.Find(padded), c.expected == kNone ? kNone : 100 + c.expected) << c.what;
    }
  }
}

// Every way a word can meet the end of the text, which ends where an
// inaccessible page begins.
TEST(MultiSearchTest, FindsWordsAtTheEndWithoutReadingPastIt) {
  const GuardedPage page('a');
  ASSERT_TRUE(page.Ok());
  for (size_t n = 1; n <= 40; ++n) {
    const std::vector<std::string> words = {std::string(n - 1, 'a') + "b", "ba", "xyz"};
    for (bool ignoreCase : {false, true}) {
      for (SimdLevel level : kLevels) {
        const MultiSearcher searcher(words, ignoreCase, level);
        for (size_t size = 0; size <= 100; ++size) {
          char* const text = page.End() - size;
          ASSERT_EQ(searcher.Find(std::string_view(text, size)), kNone) << n << " " << size;
          if (size < n) continue;
          text[size - 1] = ignoreCase ? 'B' : 'b';  // the first word, ending at the last byte
          const size_t found = searcher.Find(std::string_view(text, size));
          text[size - 1] = 'a';
          ASSERT_EQ(found, size - n) << n << " " << size;
        }
      }
    }
  }
}
