// One whole search: entry checks, keyword expansion and history, the index
// attempt or the text scan of the file groups, and the steps after the scan.
#include "engine/char_class.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "platform/cp932.h"
#include "platform/number_text.h"

void CNarudicDoc::RunSearch() {
  if (m_app.m_busy == 1) {
    m_app.Complain("現在別のタスクを実行中です。もうしばらくお待ちください。");
    return;
  }
  m_request = ReadSearchRequest(m_app);
  if (!ExpandKeywords()) {
    m_app.Complain("キーワードの初期化に失敗しました(;_;)");
    return;
  }

  m_savedTitle = GetTitle();
  m_app.m_stop = 0;
  m_app.m_busy = 1;
  m_results.Reset();
  m_sorted = false;
  SetModifiedFlag(false);
  UpdateAllViews();

  m_app.RecordKeywords(m_request.keyword1IsWord, m_request.keyword2IsWord);
  // The search itself does not depend on the history, so it goes on after saying so.
  if (!m_app.SaveHistories()) {
    m_app.Complain("キーワードの履歴を設定ファイルに書き込めませんでした(;_;)\n" +
                   m_app.Profile().Path() + "\n" + m_app.Profile().LastError());
  }

  m_mode = m_explicitFiles ? 0 : m_app.GetProfileInt(section::kOptions, "Mode", 0);
  m_hitsPerRefresh = ParseDecimal(m_app.GetProfileString(section::kOptions, "Hits", "20"));
  m_tagForm = m_app.GetProfileInt(section::kOptions, "TagForm", 0) == 1;

  const bool indexed = m_request.indexSearch && m_request.skipTranslation &&
                       m_words1.GetCount() == 1 && MakeIndexAttempt();
  if (!indexed) {
    if ((m_mode == 1 || m_mode == 2) && HasDoubleByteCharacter(m_words1.GetHead())) m_mode = 0;
    ScanFileGroups();
  }
  FinishSearch();
}

bool CNarudicDoc::ScanFileList(int group) {
  for (const std::string& path : m_fileList) {
    ScanFile(group, path);
    UpdateAllViews();
    if (m_app.m_stop == 1) return false;
  }
  return true;
}

void CNarudicDoc::ScanFileGroups() {
  if (m_mode == 1 || m_mode == 2) m_quickKey = m_words1.GetHead().substr(0, 1);
  if (m_mode == 2) {
    BuildFileList(3);
    ScanFileList(3);
    return;
  }
  for (int group = 0; group <= 2; ++group) {
    BuildFileList(group);
    if (group == 0 && m_mode == 1) MoveQuickFilesToFront();
    if (!ScanFileList(group)) return;
  }
}

void CNarudicDoc::FinishSearch() {
  m_words1.Reset();
  m_words2.Reset();
  if (m_app.GetProfileInt(section::kOptions, "CheckData", 0) == 1) CheckDuplicates();
  if (m_app.GetProfileInt(section::kOption, "Sort", 0) == 1) GroupResults();
  m_results.ComputeMaxLength();
  SetModifiedFlag(!m_results.IsEmpty());
  UpdateAllViews();
  SetTitle(m_savedTitle);
  m_app.Ui().Beep();
  m_app.m_busy = 0;
  m_app.m_stop = 0;
}
