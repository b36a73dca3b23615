// The directory selection dialog (resource 116): chooses one directory and hands
// its directory text back to the caller.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "dialogs/cp932_edit.h"
#include "dialogs/dir_lists.h"

class CNarudicApp;

class CDirDlg : public QDialog {
  Q_OBJECT

 public:
  // dirText: where the lists start (code page 932); "" for the working directory.
  CDirDlg(CNarudicApp& app, std::string dirText, QWidget* parent = nullptr);

  // The directory text the edit held at OK.
  const std::string& DirText() const { return m_dirText; }

 private:
  void ShowFields() { m_dirEdit.Show(m_dirText); }
  // Moves start from the directory the lists show, not from a typed text.
  void OnMove(const QListWidget* list);
  void OnOk();

  CNarudicApp& m_app;
  std::string m_dirText;
  Cp932Edit m_dirEdit;
  DirectoryLists m_lists;
};

// Runs the dialog; the chosen directory text on OK, nullopt on Cancel.
std::optional<std::string> RunDirDialog(QWidget* parent, CNarudicApp& app, std::string dirText);
