// The search dialog (resource 101): the keywords of the next search, how they
// combine and match, three switches, and the registration of the dictionary
// slots. It loads its fields from the settings file when it opens and writes
// them back at OK; the caller then starts the search, which reads them again.
#pragma once

#include <QDialog>
#include <array>
#include <string_view>

#include "dialogs/cp932_edit.h"

class CNarudicApp;
class QCheckBox;
class QLabel;

class CSearchDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSearchDlg(CNarudicApp& app, QWidget* parent = nullptr);

 private:
  struct SlotRow {
    std::string_view section;  // code page 932
    QLabel* status;
  };

  void ReadFields();
  // Sets a slot's label from its settings; true when the slot is registered.
  bool UpdateSlotLabel(const SlotRow& slot);
  void OnSlotButton(const SlotRow& slot);
  // Offers the keyword's history, or the group names when the keyword names a
  // group, and takes the text chosen there.
  void OnHistory(Cp932Edit& keyword, const QCheckBox* group, int historyMode,
                 const QString& fieldName);
  void OnOk();

  CNarudicApp& m_app;
  Cp932Edit m_keyword1;
  Cp932Edit m_keyword2;
  QCheckBox* m_kw1Word;
  QCheckBox* m_kw1Group;
  QCheckBox* m_kw2Word;
  QCheckBox* m_kw2Group;
  QCheckBox* m_and;
  QCheckBox* m_not;
  QCheckBox* m_or;
  QCheckBox* m_sort;
  QCheckBox* m_entry;
  QCheckBox* m_example;
  std::array<SlotRow, 10> m_slots;
};

// Runs the search dialog; true when it ended with OK (its settings are written).
bool RunSearchDialog(QWidget* parent, CNarudicApp& app);
