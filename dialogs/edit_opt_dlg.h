// The edit-options dialog (resource 117): what a double click in the results
// view hands to the editor, "Options" / "CallEditor".
#pragma once

#include <QDialog>

class CNarudicApp;
class QCheckBox;

class CEditOptDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CEditOptDlg(CNarudicApp& app, QWidget* parent = nullptr);

 private:
  void OnOk();

  CNarudicApp& m_app;
  QCheckBox* m_resultAndLine;
  QCheckBox* m_tagInformation;
};

// Runs the dialog; true when it ended with OK (the choice is written).
bool RunEditOptDialog(QWidget* parent, CNarudicApp& app);
