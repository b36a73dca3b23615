// A list control whose entries stay sorted, each keeping its code page 932
// bytes beside the text it shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/word_groups.h"

class QListWidget;

class SortedListBox {
 public:
  explicit SortedListBox(QListWidget* list = nullptr) : m_list(list) {}

  QListWidget* Widget() const { return m_list; }
  const SortedNames& Names() const { return m_names; }
  bool Empty() const { return m_names.Empty(); }
  // Whether an entry equals the text when single-byte letters are folded.
  bool Contains(std::string_view text) const { return m_names.Contains(text); }

  void Add(std::string text);
  void RemoveAt(size_t index);
  void Clear();
  // Replaces every entry.
  void Fill(SortedNames names);

  // The row of the selected entry; nullopt when none is selected.
  std::optional<size_t> Selected() const;

 private:
  QListWidget* m_list;
  SortedNames m_names;
};
