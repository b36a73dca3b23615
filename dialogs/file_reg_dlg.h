// The file registration dialog (resource 103): chooses one dictionary slot's
// directory and file-name pattern and stores them as the slot's "Dir" and
// "Filename" at OK.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

#include "dialogs/cp932_edit.h"
#include "dialogs/dir_lists.h"

class CNarudicApp;

class CFileRegDlg : public QDialog {
  Q_OBJECT

 public:
  // section: the slot's settings section (code page 932). startDir: where the
  // lists start when the slot has no directory yet; "" for the working directory.
  CFileRegDlg(CNarudicApp& app, std::string section, std::string startDir = {},
              QWidget* parent = nullptr);

 private:
  // Reads the edits into the values; a text without code page 932 form is
  // refused with a message.
  bool TakeFields();
  void ShowFields();

  // The registration moves from the directory text in the edit, typed or not.
  void OnMove(const QListWidget* list);
  void OnFileDoubleClicked();
  void OnPatternEdited();
  void OnOk();

  CNarudicApp& m_app;
  std::string m_section;
  std::string m_dirText;
  std::string m_pattern;
  Cp932Edit m_dirEdit;
  Cp932Edit m_patternEdit;
  QListWidget* m_files;
  DirectoryLists m_lists;
};
