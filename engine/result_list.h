// The ordered list of result entries (also used for the keyword word lists).
// Entries are stored contiguously with access by index; appending is amortised
// constant.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FrontEnd;

class CResultList {
 public:
  using Position = size_t;

  CResultList() = default;
  // The entries go with the list; handing the freed memory back to the system
  // (what Reset does) is left to the explicit resets.
  virtual ~CResultList() = default;

  // The operations of the old ordered string list.
  void AddTail(std::string text) { m_items.push_back(std::move(text)); }
  void AddHead(std::string text) { m_items.insert(m_items.begin(), std::move(text)); }
  void InsertBefore(Position pos, std::string text);
  void RemoveAt(Position pos);
  void RemoveAll() { m_items.clear(); }
  size_t GetCount() const { return m_items.size(); }
  bool IsEmpty() const { return m_items.empty(); }
  const std::string& GetAt(Position pos) const { return m_items[pos]; }
  const std::string& GetHead() const { return m_items.front(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  // Moves every entry out, leaving the list empty (the sort rebuilds it this way).
  std::vector<std::string> TakeAll() { return std::exchange(m_items, {}); }
  // Keeps the entries whose flag is true, in their order (the duplicate check).
  void KeepOnly(const std::vector<bool>& keep);

  // The walks of the sorted inserts take one pending message per element.
  void SetPump(FrontEnd* pump) { m_pump = pump; }

  virtual void AddSortedNoCase(std::string text);
  virtual bool AddUniqueNoCase(std::string text);
  virtual void AddSorted(std::string text);
  virtual void Reset();
  virtual int GetMaxLength();
  virtual int GetMinLength();
  virtual int ComputeMaxLength();
  virtual int ComputeMinLength();

 private:
  // Position of the first element comparing greater than text; with stopOnEqual
  // the position of an equal element is reported through equal.
  Position FindInsertPosition(std::string_view text, bool noCase, bool* equal);

  std::vector<std::string> m_items;
  int m_maxLength = -1;
  int m_minLength = -1;
  FrontEnd* m_pump = nullptr;
};
