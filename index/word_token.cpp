#include "index/word_token.h"

#include "platform/cp932.h"

namespace {

// The C library's classes in the "C" locale, by unsigned byte value.
bool IsSpaceByte(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D);
}
bool IsPunctByte(unsigned char c) {
  return c > 0x20 && c < 0x7F &&
         !((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'));
}
bool IsDigitByte(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsLetterByte(unsigned char c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

}  // namespace

bool IsTokenSeparator(unsigned char c) {
  return IsPunctByte(c) || IsSpaceByte(c);
}

bool JoinsToken(std::string_view text, size_t i) {
  auto byte = [&](size_t at) {
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
  };
  const unsigned char before = i > 0 ? byte(i - 1) : 0;
  const bool inWord = text[i] == '\'' && IsLetterByte(before) && IsLetterByte(byte(i + 1));
  const bool inNumber = IsDigitByte(before) && IsDigitByte(byte(i + 1));
  return inWord || inNumber;
}

WordTokenizer::WordTokenizer(std::string_view text) : m_text(text.substr(0, text.find('\0'))) {
  if (!m_text.empty()) m_pos = 0;
}

std::optional<std::string_view> WordTokenizer::NextWordToken() {
  if (!m_pos || *m_pos >= m_text.size()) {
    m_pos.reset();
    return std::nullopt;
  }
  const size_t size = m_text.size();
  auto byte = [&](size_t i) { return i < size ? static_cast<unsigned char>(m_text[i]) : 0; };

  size_t start = *m_pos;
  while (start < size && IsTokenSeparator(byte(start))) ++start;
  if (start == size) {
    m_pos.reset();
    return std::nullopt;
  }

  size_t i = start;
  while (i < size) {
    const unsigned char c = byte(i);
    if (IsLeadByte(c)) {
      i += 2;  // a lead byte at the very end pairs with the terminating zero byte
      continue;
    }
    // i > start here: the token never begins with a separator.
    if (IsTokenSeparator(c) && !JoinsToken(m_text, i)) break;
    ++i;
  }
  if (i >= size) {
    m_pos.reset();
    return m_text.substr(start);
  }
  // The byte that ends the token is used up with it.
  m_pos = i + 1;
  return m_text.substr(start, i - start);
}
