#include "index/index_words.h"

#include <algorithm>
#include <cstdint>

#include "index/string_tree_index.h"
#include "index/word_token.h"
#include "platform/cp932.h"
#include "rules/char_class.h"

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
  // Words begin where characters begin, so their lower-case forms are the same
  // stretches of the whole text lower-cased once.
  m_folded.assign(text);
  FoldAsciiCase(m_folded);

  // The keywords that the index answers hold no double-byte character, so the
  // words a search can find lie in the stretches of single-byte characters.
  for (size_t i = 0; i < text.size();) {
    if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
      i += 2;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && !IsLeadByte(static_cast<unsigned char>(text[i]))) ++i;
    AddMatchableWords(text, start, i);
  }
  WordTokenizer tokens(text);
  while (const std::optional<std::string_view> token = tokens.NextWordToken()) {
    Add(text, static_cast<size_t>(token->data() - text.data()), token->size());
  }
  return m_words;
}

void IndexWordCollector::AddMatchableWords(std::string_view text, size_t begin, size_t end) {
  // Classes of the characters begin-1 to end, each asked once: the neighbours
  // outside are double-byte characters (or the ends of the text).
  m_classes.resize(end - begin + 2);
  for (size_t i = 0; i < m_classes.size(); ++i) {
    m_classes[i] = static_cast<int8_t>(CharClass(text, static_cast<ptrdiff_t>(begin + i) - 1));
  }
  const auto boundaryBefore = [&](size_t at) {
    return m_classes[at - begin] != m_classes[at - begin + 1];
  };
  for (size_t start = begin; start < end; ++start) {
    if (!boundaryBefore(start) || IsTokenSeparator(static_cast<unsigned char>(text[start]))) {
      continue;
    }
    const size_t last = std::min(end, start + kMaxIndexWordBytes);
    for (size_t stop = start + 1; stop <= last; ++stop) {
      const unsigned char c = static_cast<unsigned char>(text[stop - 1]);
      // A separator inside the word that a token would end at: no longer word
      // from here is a token.
      if (stop - 1 > start && IsTokenSeparator(static_cast<unsigned char>(text[stop - 2])) &&
          !JoinsToken(text, stop - 2)) {
        break;
      }
      if (!IsTokenSeparator(c) && boundaryBefore(stop)) Add(text, start, stop - start);
    }
  }
}
