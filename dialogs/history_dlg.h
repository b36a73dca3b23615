// The history dialog (resource 107): picks a keyword from the keyword-1
// history, the keyword-2 history or the word-group names.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "dialogs/cp932_edit.h"
#include "dialogs/sorted_list_box.h"

class CNarudicApp;

class CHistoryDlg : public QDialog {
  Q_OBJECT

 public:
  // The lists the dialog offers; any other mode shows the group names.
  static constexpr int kKeyword1History = 1;
  static constexpr int kKeyword2History = 2;
  static constexpr int kGroupNames = 3;

  // text: what the edit holds at opening (code page 932).
  CHistoryDlg(CNarudicApp& app, int mode, std::string text, QWidget* parent = nullptr);

  // The text the edit held at OK.
  const std::string& Text() const { return m_text; }

 private:
  void OnEntryChosen();
  void OnOk();

  CNarudicApp& m_app;
  std::string m_text;
  Cp932Edit m_edit;
  SortedListBox m_list;
};

// Runs the dialog; the chosen text on OK, nullopt on Cancel.
std::optional<std::string> RunHistoryDialog(QWidget* parent, CNarudicApp& app, int mode,
                                            std::string text);
