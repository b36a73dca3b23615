#include "index/index_words.h"

#include <algorithm>

#include "index/string_tree_index.h"
#include "index/word_token.h"
#include "platform/cp932.h"
#include "rules/char_class.h"

namespace {

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

}  // namespace

IndexedPiece PieceForIndex(std::string_view piece, bool headOnly) {
  IndexedPiece result;
  std::string_view text = piece.substr(0, std::min(piece.find('\n'), piece.find('\0')));
  if (text.starts_with("* ")) result.type = kExampleLineType;
  if (headOnly) text = text.substr(0, text.find(" : "));
  result.text = text;
  return result;
}

void IndexWordCollector::Add(std::string_view text, size_t start, size_t length) {
  if (length == 0 || length > kMaxIndexWordBytes) return;
  if (IsLeadByte(static_cast<unsigned char>(text[start]))) return;
  m_words.push_back(m_text.substr(start, length));
  const std::string_view lower = std::string_view(m_folded).substr(start, length);
  if (lower != m_words.back()) m_words.push_back(lower);
}

const std::vector<std::string_view>& IndexWordCollector::Collect(std::string_view text) {
  m_words.clear();
  m_text = text;
  // Runs and tokens begin where characters begin, so their lower-case forms are
  // the same stretches of the whole text lower-cased once.
  m_folded.assign(text);
  FoldAsciiCase(m_folded);

  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c)) {
      i += 2;  // a trail byte that looks like a letter belongs to its character
    } else if (IsAsciiAlnum(c)) {
      const size_t start = i;
      while (i < text.size() && IsAsciiAlnum(static_cast<unsigned char>(text[i]))) ++i;
      Add(text, start, i - start);
    } else {
      ++i;
    }
  }
  WordTokenizer tokens(text);
  while (const std::optional<std::string_view> token = tokens.NextWordToken()) {
    Add(text, static_cast<size_t>(token->data() - text.data()), token->size());
  }

  std::sort(m_words.begin(), m_words.end());
  m_words.erase(std::unique(m_words.begin(), m_words.end()), m_words.end());
  return m_words;
}
