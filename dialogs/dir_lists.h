// The drive, directory and file lists of the registration and directory
// dialogs. Each entry keeps its code page 932 bytes beside the text it shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QListWidget;

class DirectoryLists {
 public:
  DirectoryLists(QListWidget* drives, QListWidget* directories, QListWidget* files)
      : m_drives(drives), m_directories(directories), m_files(files) {}

  // Empties and refills all three lists for a directory text; the file list
  // shows the files matching dirText + pattern.
  void FillAll(std::string_view dirText, std::string_view pattern);
  // The same for the directory and file lists; the drive list stays.
  void FillDirectoriesAndFiles(std::string_view dirText, std::string_view pattern);
  void FillFiles(std::string_view dirText, std::string_view pattern);
  void ClearFiles();

  // A double click on the directory list (down or up) or the drive list (another
  // root): the new directory text, with the directory and file lists filled
  // for it; nullopt when the list has no selected entry.
  std::optional<std::string> MoveBy(const QListWidget* list, std::string_view dirText,
                                    std::string_view pattern);

  bool DirectoriesEmpty() const;
  bool FilesEmpty() const;

  // The bytes of a list's selected entry; nullopt when none is selected.
  static std::optional<std::string> Selected(const QListWidget* list);

 private:
  // Fills a list with its entries in sorted order.
  static void Fill(QListWidget* list, std::vector<std::string> entries);

  QListWidget* m_drives;
  QListWidget* m_directories;
  QListWidget* m_files;
};
