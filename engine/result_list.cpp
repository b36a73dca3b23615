#include "engine/result_list.h"

#include <malloc.h>
#include <algorithm>

#include "engine/char_class.h"
#include "engine/front_end.h"

void CResultList::InsertBefore(Position pos, std::string text) {
  m_items.insert(m_items.begin() + static_cast<ptrdiff_t>(pos), std::move(text));
}

void CResultList::RemoveAt(Position pos) {
  m_items.erase(m_items.begin() + static_cast<ptrdiff_t>(pos));
}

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

CResultList::Position CResultList::FindInsertPosition(std::string_view text, bool noCase,
                                                      bool* equal) {
  for (Position pos = 0; pos < m_items.size(); ++pos) {
    if (m_pump) m_pump->PumpOneMessage();
    const int order = noCase ? CompareTextNoCase(m_items[pos], text) : m_items[pos].compare(text);
    if (equal && order == 0) {
      *equal = true;
      return pos;
    }
    if (order > 0) return pos;
  }
  return m_items.size();
}

void CResultList::AddSortedNoCase(std::string text) {
  const Position pos = FindInsertPosition(text, true, nullptr);
  InsertBefore(pos, std::move(text));
}

bool CResultList::AddUniqueNoCase(std::string text) {
  bool equal = false;
  const Position pos = FindInsertPosition(text, true, &equal);
  if (equal) return true;
  InsertBefore(pos, std::move(text));
  return false;
}

void CResultList::AddSorted(std::string text) {
  const Position pos = FindInsertPosition(text, false, nullptr);
  InsertBefore(pos, std::move(text));
}

void CResultList::Reset() {
  std::vector<std::string>().swap(m_items);
  m_maxLength = -1;
  m_minLength = -1;
  malloc_trim(0);  // a large result list gives its memory back to the system
}

int CResultList::GetMaxLength() {
  if (m_maxLength == -1) ComputeMaxLength();
  return m_maxLength;
}

int CResultList::GetMinLength() {
  if (m_minLength == -1) ComputeMinLength();
  return m_minLength;
}

int CResultList::ComputeMaxLength() {
  for (const std::string& item : m_items) {
    m_maxLength = std::max(m_maxLength, static_cast<int>(item.size()));
  }
  return m_maxLength;
}

int CResultList::ComputeMinLength() {
  m_minLength = -1;
  for (const std::string& item : m_items) {
    const int len = static_cast<int>(item.size());
    if (m_minLength == -1 || len < m_minLength) m_minLength = len;
  }
  return m_minLength;
}
