#include "dialogs/sorted_list_box.h"

#include <QListWidget>

#include "dialogs/cp932_edit.h"

void SortedListBox::Add(std::string text) {
  const QString shown = ToQString(text);
  m_list->insertItem(static_cast<int>(m_names.Add(std::move(text))), shown);
}

void SortedListBox::RemoveAt(size_t index) {
  m_names.RemoveAt(index);
  delete m_list->takeItem(static_cast<int>(index));
  // The list would select a neighbour, which a second Delete would then remove
  // although the user never chose it.
  m_list->clearSelection();
}

void SortedListBox::Clear() {
  m_names.Clear();
  m_list->clear();
}

void SortedListBox::Fill(SortedNames names) {
  m_names = std::move(names);
  m_list->clear();
  for (const std::string& name : m_names.Names()) m_list->addItem(ToQString(name));
}

std::optional<size_t> SortedListBox::Selected() const {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return static_cast<size_t>(m_list->row(selected.front()));
}
