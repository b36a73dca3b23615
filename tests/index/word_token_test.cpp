#include <gtest/gtest.h>

#include "index/word_token.h"

namespace {

std::vector<std::string> Tokens(std::string_view text) {
  WordTokenizer tokenizer(text);
  std::vector<std::string> out;
  while (const auto token = tokenizer.NextWordToken()) out.emplace_back(*token);
  EXPECT_FALSE(tokenizer.NextWordToken()) << "the position stays forgotten";
  return out;
}

using List = std::vector<std::string>;

TEST(WordTokenTest, SplitsAtPunctuationAndBlanksWithTheirExceptions) {
  const struct {
    std::string_view text;
    List tokens;
  } cases[] = {
      {"it's", {"it's"}},
      {"3.14", {"3.14"}},
      {"1,000 yen", {"1,000", "yen"}},
      {"well-known", {"well", "known"}},
      {"cat  ", {"cat"}},
      {"  (cat) ", {"cat"}},
      {"'tis o' 'x", {"tis", "o", "x"}},  // an apostrophe needs a letter on both sides
      // Between two digits a blank stays inside the token too.
      {"3'4 3.x x.3 3 4", {"3'4 3", "x", "x", "3 3 4"}},
      {"a\tb\nc", {"a", "b", "c"}},
      {"", {}},
      {"...", {}},
      {"\x8e\xab\x8f\x91 cat", {"\x8e\xab\x8f\x91", "cat"}},  // 辞書 cat
      // A double-byte character belongs to the token whole, also when its trail
      // byte has the value of a punctuation character: ソ is 83 5C ('\').
      {"\x83\x5c\x83\x74\x83\x67", {"\x83\x5c\x83\x74\x83\x67"}},  // ソフト
      {"x\xb1\xb2-y", {"x\xb1\xb2", "y"}},      // half-width katakana bytes belong to tokens
      {"cat\x81", {"cat\x81"}},                 // a lead byte at the very end
      {std::string_view("ab\0cd", 5), {"ab"}},  // the text ends at a zero byte
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(WordTokenTest, TokensAreViewsIntoTheText) {
  const std::string text = "well known";
  WordTokenizer tokenizer(text);
  const auto first = tokenizer.NextWordToken();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->data(), text.data());
  const auto second = tokenizer.NextWordToken();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->data(), text.data() + 5);
}

}  // namespace
