// The word tokenizer of the index attempt and of the index builder.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Splits a text into word tokens, one per call of NextWordToken: constructing
// it passes the text, each call continues where the last token ended. A token
// ends at a single-byte punctuation or white-space character, except that an
// apostrophe between two letters ("it's") and a punctuation or blank between
// two digits ("3.14", "1,000") stay inside it; double-byte characters belong to
// the token whole. The text ends at its first zero byte.
// Whether a byte is single-byte punctuation or white space, which tokens end at.
bool IsTokenSeparator(unsigned char c);
// Whether the separator at text[i] stays inside a token: an apostrophe between
// two letters, or any separator between two digits.
bool JoinsToken(std::string_view text, size_t i);

class WordTokenizer {
 public:
  explicit WordTokenizer(std::string_view text);

  // The next token (a view into the text), or nothing once the text is used up.
  std::optional<std::string_view> NextWordToken();

 private:
  std::string_view m_text;
  std::optional<size_t> m_pos;  // forgotten once the walk has reached the end
};
