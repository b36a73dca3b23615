// The ordered list of result entries (also used for the keyword word lists).
// Entries are stored contiguously with access by index; appending is amortised
// constant.
#pragma once

#include <string>
#include <utility>
#include <vector>

class FrontEnd;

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
  // Replaces the entries by items and forgets the cached length.
  void Assign(std::vector<std::string> items);
  // Keeps the entries whose flag is true, in their order, and every entry
  // beyond the flags (the duplicate check; those came while it ran). The list
  // changes at once; the entries let go are freed as Reset frees them.
  void KeepOnly(const std::vector<bool>& keep, FrontEnd* ui = nullptr);

  // Removes every entry and forgets the cached length. The list is empty at
  // once; with a front end, the entries are then freed in pieces with its pump
  // in between, so that a list of millions does not freeze the windows. The
  // freed memory stays with the process for the next search (trimming the heap
  // would cost the user a pause of its own).
  void Reset(FrontEnd* ui = nullptr);
  // The cached length of the longest entry in bytes, computed when not known yet.
  int GetMaxLength();
  // Raises the cached length to every entry's; -1 for an empty list after Reset.
  int ComputeMaxLength();

 private:
  std::vector<std::string> m_items;
  int m_maxLength = -1;
};
