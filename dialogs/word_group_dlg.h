// The word-group editor (resource 106): creates and deletes word groups and
// edits a group's words. It stores as the user works: a word added to or
// removed from the current group, a group added or deleted, are written at once
// and stay written when the editor is cancelled.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

#include "dialogs/cp932_edit.h"
#include "dialogs/sorted_list_box.h"

class CNarudicApp;

class CWordGroupDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CWordGroupDlg(CNarudicApp& app, QWidget* parent = nullptr);

  // The stored group names into the group list.
  void LoadGroupNames();
  // The group list into "WordGroupNames"; false when it could not be written.
  bool SaveGroupNames();
  // The word list as the words of a group; false when it could not be written.
  bool SaveGroupWords(std::string_view group);

 private:
  bool TakeFields();
  void ShowFields();

  void OnAddWord();
  void OnDeleteWord();
  void OnGroupChosen();
  void OnAddGroup();
  void OnDeleteGroup();
  void OnOk();

  CNarudicApp& m_app;
  std::string m_word;
  std::string m_group;  // the current group: the group field as last taken, or the chosen group
  Cp932Edit m_wordEdit;
  Cp932Edit m_groupEdit;
  SortedListBox m_words;
  SortedListBox m_groups;
};

// Runs the editor; true when it ended with OK.
bool RunWordGroupDialog(QWidget* parent, CNarudicApp& app);
