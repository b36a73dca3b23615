// The print options dialog (resource 110): lines per page, columns per line, the
// largest number of pages and the margins, section "PrintOpt". Each text is
// checked when the user leaves it or at OK, and written as it stands at OK.
#pragma once

#include <QDialog>
#include <array>

#include "dialogs/cp932_edit.h"

class CNarudicApp;

class CPrintOptDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CPrintOptDlg(CNarudicApp& app, QWidget* parent = nullptr);

 private:
  // Checks the text of the field at index once the user changed it and left
  // it; false when it was refused and replaced.
  bool CheckField(size_t index);
  void OnOk();

  CNarudicApp& m_app;
  std::array<Cp932Edit, 5> m_edits;  // in the order of the fields
};

// Runs the dialog; true when it ended with OK (its settings are written).
bool RunPrintOptDialog(QWidget* parent, CNarudicApp& app);
