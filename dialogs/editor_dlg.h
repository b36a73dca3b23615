// The editor dialog (resource 104): the command line of the external editor,
// "Editor" / "CmdLine", in which "%F" stands for the file name and "%R" for the
// line number.
#pragma once

#include <QDialog>

#include "dialogs/cp932_edit.h"

class CNarudicApp;

class CEditorDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CEditorDlg(CNarudicApp& app, QWidget* parent = nullptr);

 private:
  void OnBrowse();
  void OnOk();

  CNarudicApp& m_app;
  Cp932Edit m_cmdLine;
};

// The file types the browse button offers, in their order: the old platform's
// program types, then every program the user may run whatever its name, since
// programs here have no extension (/usr/bin/gedit).
QStringList EditorFileTypes();

// Runs the dialog; true when it ended with OK (the command line is written).
bool RunEditorDialog(QWidget* parent, CNarudicApp& app);
