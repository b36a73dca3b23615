// Turning the keywords into the keyword word lists: a keyword is one word, or
// the name of a word group that stands for all of its words.
#include <cstring>

#include "engine/char_class.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "engine/word_groups.h"

namespace {

// A group value is split in a buffer of this size, so longer values lose their tail.
constexpr size_t kSplitBufferBytes = 1024;

// Splits at "|" the way strtok does (no empty words), within the buffer.
std::vector<std::string> SplitGroupWords(std::string_view value) {
  return SplitList(value.substr(0, kSplitBufferBytes - 1));
}

// Which matching rule the word counts of the two lists select.
int MatchingVariant(size_t words1, size_t words2) {
  if (words1 == 1) return words2 == 0 ? 1 : words2 == 1 ? 2 : 3;
  return words2 == 0 ? 5 : words2 == 1 ? 4 : 0;
}

}  // namespace

bool CNarudicDoc::ExpandKeywords() {
  m_words1.Reset();
  m_words2.Reset();
  const auto add = [&](std::string_view key, std::string_view isWordKey, CResultList& list,
                       std::string* text) {
    std::string keyword = m_app.GetProfileString(section::kKeyword, key);
    if (keyword.empty()) return;
    if (m_app.GetProfileInt(section::kOption, isWordKey, 1) == 1) {
      if (m_request.ignoreCase) keyword = AnsiLower(keyword);
      if (text) *text = keyword;
      list.AddTail(std::move(keyword));
      return;
    }
    for (std::string& word :
         SplitGroupWords(m_app.GetProfileString(section::kWordGroup, keyword))) {
      list.AddTail(m_request.ignoreCase ? AnsiLower(word) : std::move(word));
    }
  };
  m_keyword1Text.clear();
  add("Keyword1", "Kw1Word", m_words1, &m_keyword1Text);
  add("Keyword2", "Kw2Word", m_request.orSearch ? m_words1 : m_words2, nullptr);
  if (m_words1.IsEmpty()) return false;
  m_variant = MatchingVariant(m_words1.GetCount(), m_words2.GetCount());
  return true;
}
