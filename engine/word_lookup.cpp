// The document's index searches and the results view's word lookup: both
// answer one word from the index files instead of scanning the dictionaries.
#include "engine/dictionary_search.h"
#include "engine/document_sink.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "index/index_freshness.h"
#include "index/index_search.h"
#include "platform/cp932.h"
#include "platform/dir_listing.h"

void CNarudicDoc::SearchIndex(const IndexVariant& variant, std::string_view keyword,
                              const std::string& indexPath) {
  IndexQuery query;
  query.variant = variant;
  query.keyword = keyword;
  query.firstToken = m_firstToken;
  query.phrase = m_keyword1Text;
  query.words2.assign(m_words2.begin(), m_words2.end());
  query.matchType2 = m_request.matchType2;
  query.notSearch = m_request.notSearch;
  query.noExamples = m_request.noExamples;
  query.tagForm = m_tagForm;
  DocumentSink sink(*this, DocumentSink::Kind::kIndex);
  FileIdTable fileIds(FileIdSource(m_indexSettingsPath, m_app.Profile(), m_indexSettings));
  IndexSearch(query, indexPath, fileIds, sink);
  m_results.ComputeMaxLength();
  UpdateAllViews();
}

void CNarudicDoc::LookUpWord(std::string_view word) {
  if (word.empty()) return;
  // A Stop pressed while no search ran is not meant for this lookup.
  if (m_app.m_busy == 0) m_app.m_stop = 0;
  const std::string indexDir = m_app.GetProfileString(section::kIndex, "Dir", "");
  m_indexSettingsPath = FindIndexSettings(indexDir);
  const auto first = static_cast<unsigned char>(word.front());
  if (IsLeadByte(first)) return;
  // As the search does, an index older than a file it names is not used: its
  // postings may point into other lines. A word lookup is no search that
  // could scan instead (it runs inside whatever the view was doing, a running
  // search included), so it only says so.
  if (!m_indexSettingsPath.empty()) {
    const std::vector<StaleIndexFile> stale = FindStaleIndexFiles(NativePath(m_indexSettingsPath));
    if (!stale.empty()) {
      m_app.Ui().MessageBox(IndexOutOfDateLookupMessage(stale.front()), kAppTitle, MsgButtons::Ok);
      return;
    }
  }
  // The file name keeps the clicked word's case; the word is looked up in lower case.
  SearchIndex(IndexVariant{true, true, IndexShape::kOneWord}, AnsiLower(word),
              IndexFilePath(indexDir, first));
}
