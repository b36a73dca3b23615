#include "engine/document_sink.h"

#include <algorithm>

#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "index/index_search.h"

DocumentSink::DocumentSink(CNarudicDoc& doc, Kind kind, int hitsPerRefresh)
    : m_doc(doc), m_kind(kind), m_hitsPerRefresh(std::max(1, hitsPerRefresh)) {}

bool DocumentSink::Entry(const FoundLine& line) {
  CResultList& results = m_doc.Results();
  results.AddTail(MakeEntry(line));
  if (m_kind == Kind::kIndex) return true;
  m_doc.SetModifiedFlag(true);
  // The refresh counts hits over the whole search, not per file.
  if (results.GetCount() % static_cast<size_t>(m_hitsPerRefresh) != 0) return true;
  m_doc.App().Ui().PumpOneMessage();
  m_doc.UpdateAllViews();
  return !Stopped();
}

void DocumentSink::FileBegins(std::string_view path) {
  if (m_kind == Kind::kIndex) {
    m_doc.UpdateAllViews();
  } else {
    m_doc.SetTitle(ScanTitle(m_doc.m_savedTitle, path));
  }
}

bool DocumentSink::KeepGoing() {
  m_doc.App().Ui().PumpOneMessage();
  return !Stopped();
}

void DocumentSink::Problem(SearchProblem problem) {
  switch (problem) {
    case SearchProblem::kIndexVersion:
      m_doc.App().Ui().MessageBox(kIndexVersionMessage, kAppTitle, MsgButtons::Ok);
      break;
    case SearchProblem::kFileListFailed:
      m_doc.App().Complain(kFileListFailedMessage);
      break;
  }
}

void DocumentSink::IndexOutOfDate(const StaleIndexFile& file) {
  m_doc.App().Ui().MessageBox(IndexOutOfDateMessage(file), kAppTitle, MsgButtons::Ok);
}

void DocumentSink::IndexSearchBegins() {
  m_doc.SetTitle(IndexSearchTitle(m_doc.m_savedTitle));
  m_kind = Kind::kIndex;
}

bool DocumentSink::FileDone() {
  m_doc.UpdateAllViews();
  return m_doc.App().m_stop != 1;
}

bool DocumentSink::Stopped() {
  if (m_doc.App().m_stop != 1) return false;
  m_doc.UpdateAllViews();
  return true;
}
