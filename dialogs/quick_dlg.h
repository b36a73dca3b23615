// The quick-mode dictionary dialog (resource 109): for each initial letter A to Z,
// the main dictionary's files that hold the headwords beginning with it
// (section "Quick"). The file edit is stored as it is typed, so OK and Cancel
// both just close.
#pragma once

#include <QDialog>
#include <string>

#include "dialogs/cp932_edit.h"

class CNarudicApp;
class QLabel;
class QListWidget;

class CQuickDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CQuickDlg(CNarudicApp& app, QWidget* parent = nullptr);

 private:
  void FillLetters();
  void ShowLetterFiles();
  // Stores the file edit's text under the current letter.
  void StoreFileEdit();
  void OnLetterChosen();
  void OnBrowse();
  void OnRecognize();

  CNarudicApp& m_app;
  char m_letter = 'A';
  std::string m_mainDir;
  std::string m_mainPattern;
  QListWidget* m_letters;
  QLabel* m_letterLabel;
  Cp932Edit m_fileEdit;
};

// Runs the dialog; true when it ended with OK.
bool RunQuickDialog(QWidget* parent, CNarudicApp& app);
