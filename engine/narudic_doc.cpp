#include "engine/narudic_doc.h"

#include "engine/narudic_app.h"
#include "platform/atomic_file.h"
#include "platform/profile_file.h"

CNarudicDoc::CNarudicDoc(CNarudicApp& app) : m_app(app) {}

CNarudicDoc::~CNarudicDoc() = default;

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
