// The search driver's index attempt and the results view's word lookup: both
// answer one word from the index files instead of scanning the dictionaries.

#include "engine/char_class.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "index/index_search.h"
#include "index/word_token.h"
#include "platform/cp932.h"

namespace {

bool IsSpaceByte(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

unsigned char FirstByte(std::string_view text) {
  // An empty text has only its terminating zero byte.
  return text.empty() ? 0 : static_cast<unsigned char>(text.front());
}

}  // namespace

bool CNarudicDoc::MakeIndexAttempt() {
  std::string keyword = m_words1.GetHead();
  m_keyword1Text = keyword;

  WordTokenizer tokens(keyword);
  const std::optional<std::string_view> first = tokens.NextWordToken();
  m_firstToken = first ? std::string(*first) : std::string();
  const bool phrase = first && tokens.NextWordToken();

  if (!keyword.empty() && IsSpaceByte(keyword.back())) keyword.pop_back();
  if (HasDoubleByteCharacter(keyword)) {
    m_mode = 0;
    return false;
  }

  const std::string indexDir = m_app.GetProfileString(section::kIndex, "Dir", "");
  m_indexSettingsPath = FindIndexSettings(indexDir);
  const std::string indexPath = IndexFilePath(indexDir, FirstByte(keyword));
  SetTitle(m_savedTitle + " <<インデックス検索中>>");

  IndexVariant variant;
  if (m_request.wholeWord1) {
    variant.wholeWord = true;
  } else if (m_request.forward1) {
    variant.wholeWord = false;
  } else {
    return false;  // plain substring and backward match are never searched through the index
  }
  variant.ignoreCase = m_request.ignoreCase;
  if (variant.ignoreCase) keyword = AnsiLower(keyword);
  variant.shape = !m_words2.IsEmpty() ? IndexShape::kWithKeyword2
                  : phrase            ? IndexShape::kPhrase
                                      : IndexShape::kOneWord;
  IndexSearch(*this, variant, keyword, indexPath);
  return true;
}

void CNarudicDoc::LookUpWord(std::string_view word) {
  if (word.empty()) return;
  const std::string indexDir = m_app.GetProfileString(section::kIndex, "Dir", "");
  m_indexSettingsPath = FindIndexSettings(indexDir);
  if (IsLeadByte(FirstByte(word))) return;
  // The file name keeps the clicked word's case; the word is looked up in lower case.
  const std::string indexPath = IndexFilePath(indexDir, FirstByte(word));
  IndexSearch(*this, IndexVariant{true, true, IndexShape::kOneWord}, AnsiLower(word), indexPath);
}
