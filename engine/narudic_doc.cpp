#include "engine/narudic_doc.h"

#include <algorithm>

#include "engine/narudic_app.h"
#include "index/string_tree_index.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/dir_listing.h"
#include "platform/profile_file.h"

namespace {

// Hands the scanner's hits and questions to the document and the application.
class DocumentScanSink : public ScanSink {
 public:
  DocumentScanSink(CNarudicDoc& doc, int hitsPerRefresh, std::string progressTitle)
      : m_doc(doc),
        m_hitsPerRefresh(std::max(1, hitsPerRefresh)),
        m_progressTitle(std::move(progressTitle)) {}
  size_t AddEntry(std::string entry) override {
    m_doc.Results().AddTail(std::move(entry));
    m_doc.SetModifiedFlag(true);
    return m_doc.Results().GetCount();
  }
  void Pump() override { m_doc.App().Ui().PumpOneMessage(); }
  bool StopRequested() override { return m_doc.App().m_stop == 1; }
  void UpdateViews() override { m_doc.UpdateAllViews(); }
  int HitsPerRefresh() override { return m_hitsPerRefresh; }
  // Only a file that opened is named in the title.
  void FileOpened() override { m_doc.SetTitle(m_progressTitle); }

 private:
  CNarudicDoc& m_doc;
  int m_hitsPerRefresh;
  std::string m_progressTitle;
};

std::vector<std::string> Words(const CResultList& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

}  // namespace

CNarudicDoc::CNarudicDoc(CNarudicApp& app)
    : m_app(app), m_index(std::make_unique<CStringTreeIndex>()) {
  m_results.SetPump(&app.Ui());
}

CNarudicDoc::~CNarudicDoc() = default;

ScanParams CNarudicDoc::MakeScanParams(int group) const {
  ScanParams params;
  params.words1 = Words(m_words1);
  params.words2 = Words(m_words2);
  params.matchType1 = m_request.matchType1;
  params.matchType2 = m_request.matchType2;
  params.notSearch = m_request.notSearch;
  params.ignoreCase = m_request.ignoreCase;
  // Only the dictionaries themselves have head parts and examples to leave out.
  params.skipTranslation = group == 0 && m_request.skipTranslation;
  params.noExamples = group == 0 && m_request.noExamples;
  params.tagForm = m_tagForm;
  return params;
}

void CNarudicDoc::ScanFile(int group, const std::string& path) {
  DocumentScanSink sink(*this, m_hitsPerRefresh,
                        m_savedTitle + " <<検索中 " + Cp932ToUtf8(path) + " >>");
  ScanTextFile(path, MakeScanParams(group), sink);
}

void CNarudicDoc::DeleteResults() {
  m_results.Reset();
  m_sorted = false;
  SetModifiedFlag(false);
}

bool CNarudicDoc::CanClose() const {
  return m_app.m_busy != 1;
}

bool CNarudicDoc::SaveResults(const std::string& path, std::string* error) {
  std::string data;
  size_t total = 0;
  for (const std::string& entry : m_results) total += entry.size();
  data.reserve(total);
  for (const std::string& entry : m_results) data += entry;
  return WriteFileAtomically(path, data, error);
}

std::string CNarudicDoc::ReadIndexSetting(std::string_view section, std::string_view key) {
  if (m_indexSettingsPath.empty()) return m_app.GetProfileString(section, key, "");
  // Kept while the path stays: postings that alternate between files ask again
  // at every change, and the profile file itself notices when the file changes.
  const std::string native = NativePath(m_indexSettingsPath);
  if (!m_indexSettings || m_indexSettings->Path() != native) {
    m_indexSettings = std::make_unique<ProfileFile>(native);
  }
  return m_indexSettings->GetString(section, key, "");
}
