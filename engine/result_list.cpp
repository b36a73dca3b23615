#include "engine/result_list.h"

#include <algorithm>

#include "engine/entry_pump.h"

void CResultList::KeepOnly(const std::vector<bool>& keep) {
  size_t out = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (i >= keep.size() || keep[i]) {
      if (out != i) m_items[out] = std::move(m_items[i]);
      ++out;
    }
  }
  m_items.resize(out);
}

void CResultList::Assign(std::vector<std::string> items) {
  m_items = std::move(items);
  m_maxLength = -1;
}

void CResultList::Reset(FrontEnd* ui) {
  std::vector<std::string> old = std::exchange(m_items, {});
  m_maxLength = -1;
  // From here on only the local list is touched: what a pump runs sees this
  // list empty and may fill it anew.
  EntryPump pump(ui);
  while (!old.empty()) {
    old.pop_back();
    pump.Step();
  }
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
