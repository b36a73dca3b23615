#include "engine/result_list.h"

#include <algorithm>

#include "engine/entry_pump.h"

namespace {

// Frees the entries from the last on, with the front end's pump every so many.
void FreeInPieces(std::vector<std::string>& entries, FrontEnd* ui) {
  EntryPump pump(ui);
  while (!entries.empty()) {
    entries.pop_back();
    pump.Step();
  }
}

}  // namespace

void CResultList::KeepOnly(const std::vector<bool>& keep, FrontEnd* ui) {
  const auto kept = [&keep](size_t i) { return i >= keep.size() || keep[i]; };
  size_t count = 0;
  for (size_t i = 0; i < m_items.size(); ++i) count += kept(i) ? 1 : 0;
  // Moving the kept entries into a list of their own frees nothing on the way;
  // the others are freed afterwards, while events are taken.
  std::vector<std::string> keptItems;
  keptItems.reserve(count);
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (kept(i)) keptItems.push_back(std::move(m_items[i]));
  }
  std::vector<std::string> old = std::exchange(m_items, std::move(keptItems));
  FreeInPieces(old, ui);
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
  FreeInPieces(old, ui);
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
