/*
 * Edits two lists side by side, the groups and the words of the current group, and saves from the
 * lists. TakeFields copies both edits into m_word and m_group, the handlers work on those members
 * and the lists, and ShowFields puts the members back into the edits. The word list does not
 * record which group it belongs to: it is saved under whatever m_group names at that moment, so
 * the order of saving, clearing and changing m_group matters.
 */
#include "dialogs/word_group_dlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/dialog_units.h"
#include "dialogs/profile_writer.h"
#include "engine/narudic_app.h"
#include "engine/settings_names.h"
#include "engine/word_groups.h"

namespace {
constexpr const char* kAlreadyThere = "既に登録されているようです。(^_^;)";
}  // namespace

CWordGroupDlg::CWordGroupDlg(CNarudicApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
  DialogTemplate t(this, QStringLiteral("単語グループ編集"), 255, 123);
  QPushButton* ok = t.DefaultButton(1, QStringLiteral("OK"), 200, 5, 50, 14);
  QPushButton* cancel = t.Button(2, QStringLiteral("ｷｬﾝｾﾙ"), 200, 20, 50, 14);
  t.Label(DialogTemplate::kNoId, QStringLiteral("単語"), 5, 5, 30, 8);
  m_wordEdit = Cp932Edit(t.Edit(141, 5, 15, 85, 13));
  m_words = SortedListBox(t.List(148, 5, 30, 85, 70));
  QPushButton* addWord = t.Button(144, QStringLiteral("追加"), 5, 105, 40, 14);
  QPushButton* deleteWord = t.Button(145, QStringLiteral("削除"), 50, 105, 40, 14);
  t.Label(DialogTemplate::kNoId, QStringLiteral("ｸﾞﾙｰﾌﾟ名"), 110, 5, 30, 8);
  m_groupEdit = Cp932Edit(t.Edit(149, 110, 15, 85, 13));
  m_groups = SortedListBox(t.List(143, 110, 30, 85, 70));
  QPushButton* addGroup = t.Button(146, QStringLiteral("追加"), 110, 105, 40, 14);
  QPushButton* deleteGroup = t.Button(147, QStringLiteral("削除"), 155, 105, 40, 14);
  CenterOnScreen(this);

  connect(ok, &QPushButton::clicked, this, &CWordGroupDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(addWord, &QPushButton::clicked, this, &CWordGroupDlg::OnAddWord);
  connect(deleteWord, &QPushButton::clicked, this, &CWordGroupDlg::OnDeleteWord);
  connect(addGroup, &QPushButton::clicked, this, &CWordGroupDlg::OnAddGroup);
  connect(deleteGroup, &QPushButton::clicked, this, &CWordGroupDlg::OnDeleteGroup);
  connect(m_groups.Widget(), &QListWidget::itemDoubleClicked, this, &CWordGroupDlg::OnGroupChosen);

  LoadGroupNames();
  ShowFields();
}

void CWordGroupDlg::LoadGroupNames() {
  // The leading :: picks the free function; without it the name would find this member, which
  // takes no argument, and the call would not compile.
  m_groups.Fill(::LoadGroupNames(m_app));
}

bool CWordGroupDlg::SaveGroupNames() {
  ProfileWriter writer(m_app);
  // All entries go into one writer, so the stored name list changes as a whole.
  for (const ProfileEntry& write : GroupNameWrites(m_app, m_groups.Names().Names())) {
    writer.String(section::kWordGroupNames, write.key, write.value);
  }
  return writer.Done();
}

bool CWordGroupDlg::SaveGroupWords(std::string_view group) {
  // One entry holds the whole word list, so adding or removing one word rewrites all of the
  // group's words.
  const ProfileEntry write = GroupWordsWrite(group, m_words.Names().Names());
  return ProfileWriter(m_app).String(section::kWordGroup, write.key, write.value).Done();
}

bool CWordGroupDlg::TakeFields() {
  std::optional<std::string> word = m_wordEdit.TakeOrComplain(m_app, QStringLiteral("単語"));
  if (!word) return false;
  std::optional<std::string> group =
      m_groupEdit.TakeOrComplain(m_app, QStringLiteral("グループ名"));
  if (!group) return false;
  // Assigned after both fields were taken, so that a failure in the second leaves both members as
  // they were.
  m_word = std::move(*word);
  m_group = std::move(*group);
  return true;
}

void CWordGroupDlg::ShowFields() {
  m_wordEdit.Show(m_word);
  m_groupEdit.Show(m_group);
}

void CWordGroupDlg::OnAddWord() {
  if (!TakeFields()) return;
  if (m_word.empty()) {
    m_app.Complain("追加する単語が見つかりません(^_^;)\n記入していただけましたか？");
    return;
  }
  // Contains folds single-byte letters: with apple in the list, Apple is refused, and the word
  // field is cleared all the same.
  if (m_words.Contains(m_word)) {
    m_app.Complain(kAlreadyThere);
  } else {
    m_words.Add(m_word);
    if (!m_group.empty()) SaveGroupWords(m_group);
  }
  m_word.clear();
  ShowFields();
  m_wordEdit.Widget()->setFocus();
}

void CWordGroupDlg::OnDeleteWord() {
  const std::optional<size_t> selected = m_words.Selected();
  if (!selected) {
    m_app.Complain("削除する単語が指定されていないようなんですが・・・(^_^;)");
    return;
  }
  m_words.RemoveAt(*selected);
  // m_group is the name last taken or chosen; a name typed since then is not used.
  if (!m_group.empty()) SaveGroupWords(m_group);
}

void CWordGroupDlg::OnGroupChosen() {
  const std::optional<size_t> selected = m_groups.Selected();
  if (!selected) return;
  // Saves the words under the old name before the list is cleared and m_group changes. An empty
  // list is passed over.
  if (!m_group.empty() && !m_words.Empty()) SaveGroupWords(m_group);
  m_words.Clear();
  m_group = m_groups.Names().At(*selected);
  for (std::string& word : SplitList(m_app.GetProfileString(section::kWordGroup, m_group))) {
    m_words.Add(std::move(word));
  }
  ShowFields();
}

void CWordGroupDlg::OnAddGroup() {
  if (!TakeFields()) return;
  if (m_group.empty()) {
    m_app.Complain("追加するグループ名が見つかりません(^_^;)\n記入していただけましたか？");
    return;
  }
  if (m_groups.Contains(m_group)) {
    m_app.Complain(kAlreadyThere);
  } else {
    m_groups.Add(m_group);
    // Words collected before the group was added become its words. A group name already in the
    // list leaves the word list untouched.
    if (!m_words.Empty()) SaveGroupWords(m_group);
    m_words.Clear();
    SaveGroupNames();
  }
  ShowFields();
  m_wordEdit.Widget()->setFocus();
}

void CWordGroupDlg::OnDeleteGroup() {
  const std::optional<size_t> selected = m_groups.Selected();
  if (!selected) {
    m_app.Complain("削除するグループが指定されていないようなんですが・・・(^_^;)");
    return;
  }
  // The group field keeps showing the name until the fields are next shown.
  if (SameNameNoCase(m_groups.Names().At(*selected), m_group)) m_group.clear();
  m_groups.RemoveAt(*selected);
  // Rewrites the names; the deleted group's words are not touched by this call.
  SaveGroupNames();
}

void CWordGroupDlg::OnOk() {
  if (!TakeFields()) return;
  // A failed write returns before accept, so the editor stays open.
  if (!SaveGroupNames()) return;
  if (!m_word.empty() && !m_words.Contains(m_word)) m_words.Add(m_word);
  // A group typed but never added keeps its words; its name is not among the
  // names just stored.
  if (!m_group.empty() && !m_groups.Contains(m_group) && !m_words.Empty()) {
    if (!SaveGroupWords(m_group)) return;
  }
  accept();
}

bool RunWordGroupDialog(QWidget* parent, CNarudicApp& app) {
  CWordGroupDlg dialog(app, parent);
  return dialog.exec() == QDialog::Accepted;
}
