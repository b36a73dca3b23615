/*
 * Changes the result list under a guard that marks the application busy, and writes the list out
 * as one file. Deleting the results is refused while other work holds that guard.
 */
#include "engine/narudic_doc.h"

#include "engine/narudic_app.h"
#include "platform/atomic_file.h"
#include "platform/profile_file.h"

CNarudicDoc::CNarudicDoc(CNarudicApp& app) : m_app(app) {}

CNarudicDoc::~CNarudicDoc() {
  m_app.Ui().ForgetDocument(*this);
}

void CNarudicDoc::DeleteResults() {
  Rework([this] {
    m_sorted = false;
    SetModifiedFlag(false);
    m_results.Reset(&m_app.Ui());
  });
}

void CNarudicDoc::Rework(const std::function<void()>& work) {
  if (m_reworking) {
    m_app.Complain(kBusyMessage);
    return;
  }
  // Undone also when the work throws (out of memory for a list of millions).
  struct Scope {
    CNarudicDoc& doc;
    // False when the application was busy already: the flag then belongs to whoever set it and
    // must stay up after this work.
    bool markBusy;
    ~Scope() {
      if (markBusy) doc.m_app.m_busy = 0;
      doc.m_reworking = false;
    }
  } scope{*this, m_app.m_busy != 1};
  m_reworking = true;
  if (scope.markBusy) m_app.m_busy = 1;
  work();
}

bool CNarudicDoc::CanClose() const {
  return m_app.m_busy != 1;
}

bool CNarudicDoc::SaveResults(const std::string& path, std::string* error) {
  std::string data;
  size_t total = 0;
  // Summed first, so that the appends below fill one allocation.
  for (std::string_view entry : m_results) total += entry.size();
  data.reserve(total);
  for (std::string_view entry : m_results) data += entry;
  return WriteFileAtomically(path, data, error);
}
