#include "engine/result_list.h"

#include <malloc.h>

#include <algorithm>

void CResultList::KeepOnly(const std::vector<bool>& keep) {
  size_t out = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (i < keep.size() && keep[i]) {
      if (out != i) m_items[out] = std::move(m_items[i]);
      ++out;
    }
  }
  m_items.resize(out);
}

void CResultList::Reset() {
  std::vector<std::string>().swap(m_items);
  m_maxLength = -1;
  malloc_trim(0);  // a large result list gives its memory back to the system
}

int CResultList::GetMaxLength() {
  if (m_maxLength == -1) ComputeMaxLength();
  return m_maxLength;
}

int CResultList::ComputeMaxLength() {
  for (const std::string& item : m_items) {
    m_maxLength = std::max(m_maxLength, static_cast<int>(item.size()));
  }
  return m_maxLength;
}
