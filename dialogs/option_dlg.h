// The search options dialog (resource 102): match types, case folding, display
// options, search mode, index search and index directory, the number of scan
// threads, with the buttons that open the print options, the quick-mode table,
// the font choice and the directory dialog. It writes its fields at OK; what the dialogs it opens store
// is stored at once and stays when it is cancelled.
#pragma once

#include <QDialog>
#include <string_view>
#include <vector>

#include "dialogs/cp932_edit.h"

class CNarudicApp;
class QCheckBox;
class QLineEdit;

class COptionDlg : public QDialog {
  Q_OBJECT

 public:
  explicit COptionDlg(CNarudicApp& app, QWidget* parent = nullptr);

 private:
  // A check box shown from and written to one integer key.
  struct Flag {
    QCheckBox* box;
    std::string_view section;
    std::string_view key;
  };

  void ReadFields();
  int FlagOf(std::string_view key) const;
  // Checks run once the user changed a field and left it, or at OK; false
  // when the text was warned about or refused.
  bool CheckColumn();
  bool CheckHits();
  bool CheckThreads();
  void OnDirButton();
  void OnOk();

  CNarudicApp& m_app;
  std::vector<Flag> m_flags;
  QCheckBox* m_normal;
  QCheckBox* m_quick;
  QCheckBox* m_superQuick;
  Cp932Edit m_hits;
  Cp932Edit m_column;
  Cp932Edit m_indexDir;
  QLineEdit* m_threads;  // scan threads, "Options" / "Threads"; 0: one per core
};

// Runs the dialog; true when it ended with OK (its settings are written).
bool RunOptionDialog(QWidget* parent, CNarudicApp& app);
