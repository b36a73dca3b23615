// NextWordToken on arbitrary bytes, against the tokenizer written out step by
// step on a zero-terminated copy of the text, the way a C routine with one saved
// position would do it: the byte that ends a token is overwritten with a zero
// byte and the position moves just past it.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "index/word_token.h"

namespace {

bool IsLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool IsSpace(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D);
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsAlpha(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsPunct(unsigned char c) {
  return c >= 0x21 && c <= 0x7E && !IsDigit(c) && !IsAlpha(c);
}

// Offsets and lengths of the tokens in the text.
std::vector<std::pair<size_t, size_t>> PlainTokens(std::string_view input) {
  std::string text(input.substr(0, input.find('\0')));
  const size_t end = text.size();
  text.push_back('\0');
  text.push_back('\0');  // a lead byte at the end pairs with the first zero
  const auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };

  std::vector<std::pair<size_t, size_t>> tokens;
  std::optional<size_t> pos;
  if (end > 0) pos = 0;
  while (pos && *pos < end) {
    size_t p = *pos;
    while (at(p) != 0 && (IsPunct(at(p)) || IsSpace(at(p)))) ++p;
    if (at(p) == 0) break;
    const size_t start = p;
    while (at(p) != 0) {
      const unsigned char c = at(p);
      if (IsLead(c)) {
        p += 2;
        continue;
      }
      if (IsPunct(c) || IsSpace(c)) {
        const bool apostrophe = c == '\'' && IsAlpha(at(p - 1)) && IsAlpha(at(p + 1));
        const bool inNumber = IsDigit(at(p - 1)) && IsDigit(at(p + 1));
        if (!apostrophe && !inNumber) break;
      }
      ++p;
    }
    if (p >= end) {
      tokens.emplace_back(start, end - start);
      break;
    }
    tokens.emplace_back(start, p - start);
    text[p] = '\0';
    pos = p + 1;
  }
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::pair<size_t, size_t>> expected = PlainTokens(text);

  WordTokenizer tokenizer(text);
  size_t count = 0;
  while (const std::optional<std::string_view> token = tokenizer.NextWordToken()) {
    FUZZ_CHECK(count < expected.size());
    const size_t offset = static_cast<size_t>(token->data() - text.data());
    FUZZ_CHECK(offset == expected[count].first && token->size() == expected[count].second);
    ++count;
  }
  FUZZ_CHECK(count == expected.size());
  // Once used up, it stays used up.
  FUZZ_CHECK(!tokenizer.NextWordToken());
  return 0;
}
