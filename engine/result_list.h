// The ordered list of result entries (also used for the keyword word lists).
// Entries are stored contiguously with access by index; appending is amortised
// constant.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CResultList {
 public:
  void AddTail(std::string text) { m_items.push_back(std::move(text)); }
  size_t GetCount() const { return m_items.size(); }
  bool IsEmpty() const { return m_items.empty(); }
  const std::string& GetAt(size_t pos) const { return m_items[pos]; }
  const std::string& GetHead() const { return m_items.front(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  // Moves every entry out, leaving the list empty (the sort rebuilds it this way).
  std::vector<std::string> TakeAll() { return std::exchange(m_items, {}); }
  // Keeps the entries whose flag is true, in their order (the duplicate check).
  void KeepOnly(const std::vector<bool>& keep);

  // Removes every entry, forgets the cached length and hands the freed memory
  // back to the system.
  void Reset();
  // The cached length of the longest entry in bytes, computed when not known yet.
  int GetMaxLength();
  // Raises the cached length to every entry's; -1 for an empty list after Reset.
  int ComputeMaxLength();

 private:
  std::vector<std::string> m_items;
  int m_maxLength = -1;
};
