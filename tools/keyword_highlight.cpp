#include "tools/keyword_highlight.h"

#include <algorithm>

#include "platform/cp932.h"
#include "rules/char_class.h"

namespace {

// The start of the character that byte i belongs to, walking from the text's
// start (a plain match may begin on a second byte).
std::vector<size_t> CharacterStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    starts.push_back(i);
    if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
  }
  return starts;
}

// Widens each span to whole characters, then sorts and merges them.
std::vector<ByteSpan> WholeCharacters(std::string_view text, std::vector<ByteSpan> spans) {
  if (spans.empty()) return spans;
  const std::vector<size_t> starts = CharacterStarts(text);
  const auto startOf = [&](size_t i) {
    return *(std::upper_bound(starts.begin(), starts.end(), i) - 1);
  };
  for (ByteSpan& span : spans) {
    span.begin = startOf(span.begin);
    const auto after = std::lower_bound(starts.begin(), starts.end(), span.end);
    span.end = after == starts.end() ? text.size() : *after;
  }
  std::sort(spans.begin(), spans.end(),
            [](const ByteSpan& a, const ByteSpan& b) { return a.begin < b.begin; });
  std::vector<ByteSpan> merged;
  for (const ByteSpan& span : spans) {
    if (!merged.empty() && span.begin <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, span.end);
    } else {
      merged.push_back(span);
    }
  }
  return merged;
}

}  // namespace

KeywordHighlighter::KeywordHighlighter(const SearchRequest& request, const KeywordLists& words)
    : m_words(words),
      m_matchType1(request.matchType1),
      m_matchType2(request.matchType2),
      m_keyword2Matches(!request.notSearch),
      m_ignoreCase(request.ignoreCase),
      m_headOnly(request.skipTranslation) {}

void KeywordHighlighter::AddOccurrences(std::string_view work,
                                        const std::vector<std::string>& words, int matchType,
                                        std::vector<ByteSpan>& spans) const {
  for (const std::string& word : words) {
    if (word.empty()) continue;
    for (size_t at = work.find(word); at != std::string_view::npos; at = work.find(word, at + 1)) {
      if (TestOccurrence(matchType, work, at, word.size())) spans.push_back({at, at + word.size()});
    }
  }
}

std::vector<ByteSpan> KeywordHighlighter::Find(std::string_view text) const {
  // The text searched, as the scan forms it: folded under ignore case (which
  // keeps every byte's place), cut at " : " when only the head is searched.
  std::string folded;
  std::string_view work = text;
  if (m_ignoreCase) {
    folded.assign(text);
    FoldAsciiCase(folded);
    work = folded;
  }
  std::vector<ByteSpan> spans;
  if (m_headOnly) {
    // Only the dictionaries are searched by their head part; a line of the
    // corpus or the other slot matched anywhere, and its head part may hold
    // no occurrence at all.
    AddOccurrences(work.substr(0, work.find(" : ")), m_words.words1, m_matchType1, spans);
    if (!spans.empty()) work = work.substr(0, work.find(" : "));
  }
  if (spans.empty()) AddOccurrences(work, m_words.words1, m_matchType1, spans);
  if (m_keyword2Matches) AddOccurrences(work, m_words.words2, m_matchType2, spans);
  return WholeCharacters(text, std::move(spans));
}
