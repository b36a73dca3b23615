// One whole search: entry checks, keyword expansion and history, the search
// itself, and the steps after it.
#include <future>
#include <optional>
#include <string>

#include "engine/dictionary_search.h"
#include "engine/document_sink.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"

namespace {

KeywordLists Lists(const CNarudicDoc& doc) {
  return {std::vector<std::string>(doc.m_words1.begin(), doc.m_words1.end()),
          std::vector<std::string>(doc.m_words2.begin(), doc.m_words2.end()), doc.m_keyword1Text};
}

}  // namespace

bool CNarudicDoc::ExpandKeywords() {
  KeywordLists lists;
  const bool ok = ::ExpandKeywords(m_request, m_app.Profile(), lists);
  m_words1.Reset();
  m_words2.Reset();
  for (std::string& word : lists.words1) m_words1.AddTail(std::move(word));
  for (std::string& word : lists.words2) m_words2.AddTail(std::move(word));
  m_keyword1Text = std::move(lists.keyword1Text);
  return ok;
}

void CNarudicDoc::RunSearch() {
  if (m_app.m_busy == 1) {
    m_app.Complain(kBusyMessage);
    return;
  }
  // The one read of the request: nothing of it is read again during the search.
  m_request = ReadSearchRequest(m_app.Profile());
  if (!ExpandKeywords()) {
    // A settings file too large to read holds no keyword: say that, not the keyword's fault.
    if (m_app.Profile().IsOverLimit()) {
      m_app.ComplainSettingsOverLimit();
    } else {
      m_app.Complain(kKeywordsFailedMessage);
    }
    return;
  }

  m_savedTitle = GetTitle();
  m_app.m_stop = 0;
  m_app.m_busy = 1;
  // A list of millions from the last search is let go while events are taken;
  // its blocks take this search's entries, and what is left of them is freed
  // when the search ends.
  m_results.ResetKeepingMemory(&m_app.Ui());
  m_sorted = false;
  SetModifiedFlag(false);
  UpdateAllViews();

  m_app.RecordKeywords(m_request);
  // The search does not depend on the history, so the history is written
  // beside it (the disk's flush takes milliseconds), and a failure is told
  // once the scan has ended.
  std::future<std::optional<std::string>> historyWrite = m_app.SaveHistoriesAside();

  m_tagForm = m_request.tagForm;
  DocumentSink sink(*this, DocumentSink::Kind::kScan, m_request.hitsPerRefresh);
  SearchWork work;
  SearchDictionaries(m_request, Lists(*this), m_app.Profile(),
                     m_explicitFiles ? &*m_explicitFiles : nullptr, sink, work);
  if (const std::optional<std::string> failure = historyWrite.get()) {
    m_app.Complain("キーワードの履歴を設定ファイルに書き込めませんでした(;_;)\n" +
                   m_app.Profile().Path() + "\n" + *failure);
  }
  m_mode = work.mode;
  if (work.indexAttempted) {
    m_firstToken = work.firstToken;
    m_keyword1Text = m_words1.GetHead();
  }
  if (work.indexSettingsPath) m_indexSettingsPath = *work.indexSettingsPath;
  FinishSearch();
}

void CNarudicDoc::FinishSearch() {
  m_words1.Reset();
  m_words2.Reset();
  // Read now, not with the request: a change made during the scan applies to it.
  if (m_app.GetProfileInt(section::kOptions, "CheckData", 0) == 1) CheckDuplicates();
  if (m_app.GetProfileInt(section::kOption, "Sort", 0) == 1) GroupResults();
  // After the sort, whose new order may take chunks the last search left.
  m_results.ReleaseSpare();
  m_results.ComputeMaxLength();
  SetModifiedFlag(!m_results.IsEmpty());
  UpdateAllViews();
  SetTitle(m_savedTitle);
  m_app.Ui().Beep();
  m_app.m_busy = 0;
  m_app.m_stop = 0;
}
