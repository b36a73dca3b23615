// The words stored for a head part: those a whole-word search can find in it.
#include "index/index_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(IndexWordsTest, WordsThatAWholeWordSearchFindsAreStored) {
  struct Case {
    std::string text;
    std::vector<std::string> stored;
    std::vector<std::string> notStored;
  };
  const Case cases[] = {
      // Numbers joined by a blank form one token; each number is a word too.
      {"1,000 3.14", {"1,000", "3.14", "1,000 3.14", "000 3", "1", "14"}, {"3.1", "00", "1,00"}},
      // Glued to a mark of the dictionary: "\x81\xa1" reads as ■, "\x81\x9c" as ●.
      {"\x81\xa1it's", {"it's", "it", "s"}, {}},
      {"\x81\x9cOne's : x", {"One's", "one's"}, {}},
      {"1108.8.3", {"8.3", "1108.8", "1108.8.3", "8", "3"}, {"8.8", "108.8"}},
      // Classes change between letters and half-width katakana ("\xb1" ｱ).
      {"ab\xb1\xb2", {"ab", "\xb1\xb2", "ab\xb1\xb2"}, {"b", "a"}},
      // A separator that ends a token ends every longer word too.
      {"cat-dog", {"cat", "dog"}, {"cat-dog", "-dog", "cat-"}},
      // Inside a double-byte run ("\x8c\xa2" 犬): nothing of it but the tokens.
      {"x\x8c\xa2y", {"x", "y", "x\x8c\xa2y"}, {}},
  };
  IndexWordCollector collector;
  for (const Case& c : cases) {
    const std::vector<std::string_view>& words = collector.Collect(c.text);
    const auto has = [&](const std::string& w) {
      return std::find(words.begin(), words.end(), w) != words.end();
    };
    for (const std::string& w : c.stored) EXPECT_TRUE(has(w)) << c.text << " / " << w;
    for (const std::string& w : c.notStored) EXPECT_FALSE(has(w)) << c.text << " / " << w;
  }
}

}  // namespace
