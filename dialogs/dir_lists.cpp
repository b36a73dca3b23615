/*
 * Fills the three list boxes from the directory helpers and turns a double-clicked entry into the
 * next directory text. It keeps no current directory: the caller passes its text in and stores the
 * one MoveBy returns.
 */
#include "dialogs/dir_lists.h"

#include <algorithm>

#include <QByteArray>
#include <QListWidget>

#include "dialogs/cp932_edit.h"
#include "dialogs/dir_browse.h"
#include "platform/dir_listing.h"
#include "rules/char_class.h"

void DirectoryLists::FillAll(std::string_view dirText, std::string_view pattern) {
  Fill(m_drives, std::vector<std::string>(kDriveEntries.begin(), kDriveEntries.end()));
  FillDirectoriesAndFiles(dirText, pattern);
}

void DirectoryLists::FillDirectoriesAndFiles(std::string_view dirText, std::string_view pattern) {
  Fill(m_directories, DirectoryEntries(dirText));
  FillFiles(dirText, pattern);
}

void DirectoryLists::FillFiles(std::string_view dirText, std::string_view pattern) {
  Fill(m_files, ListFiles(dirText, pattern).names);
}

std::optional<std::string> DirectoryLists::MoveBy(const QListWidget* list, std::string_view dirText,
                                                  std::string_view pattern) {
  // A copy of the bytes, so it outlives the refill below, which deletes the selected item.
  const std::optional<std::string> entry = Selected(list);
  if (!entry) return std::nullopt;
  // Any list other than the drive list is read as the directory list: from "/usr/", "[lib]" leads
  // to "/usr/lib/" and "[..]" to "/".
  std::string next =
      list == m_drives ? ChangeDrive(dirText, *entry) : EnterDirectory(dirText, *entry);
  FillDirectoriesAndFiles(next, pattern);
  return next;
}

void DirectoryLists::ClearFiles() {
  m_files->clear();
}

bool DirectoryLists::DirectoriesEmpty() const {
  return m_directories->count() == 0;
}
bool DirectoryLists::FilesEmpty() const {
  return m_files->count() == 0;
}

std::optional<std::string> DirectoryLists::Selected(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  // Read from the stored bytes and not from the shown text, because a name may hold bytes that
  // have no Unicode form.
  return selected.front()->data(Qt::UserRole).toByteArray().toStdString();
}

void DirectoryLists::Fill(QListWidget* list, std::vector<std::string> entries) {
  // The lists keep their entries sorted as the old list boxes did: letters
  // without regard to case, bytes to break ties.
  std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
    // "[Lib]" and "[lib]" compare equal without case; the byte comparison then puts "[Lib]" first,
    // so their order is fixed although std::sort is not stable.
    const int order = CompareTextNoCase(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  list->clear();
  for (const std::string& entry : entries) {
    // Constructing the item with the list appends it and gives the list ownership.
    auto* item = new QListWidgetItem(ToQString(entry), list);
    item->setData(Qt::UserRole, QByteArray::fromStdString(entry));
  }
}
