/*
 * Builds the search dialog in template units, wires its buttons and boxes, and then loads the
 * stored settings into them. A table describes the dictionary slots, and the constructor turns
 * each row into a button and a status label. Keyword text leaves its field through TakeOrComplain
 * and enters it through Show; a field that cannot be taken ends the action at once. OK checks the
 * keywords first, writes afterwards, and closes the dialog when the write succeeded.
 */
#include "dialogs/search_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/check_choice.h"
#include "dialogs/dialog_units.h"
#include "dialogs/dir_browse.h"
#include "dialogs/file_reg_dlg.h"
#include "dialogs/history_dlg.h"
#include "dialogs/option_dlg.h"
#include "dialogs/profile_writer.h"
#include "dialogs/word_group_dlg.h"
#include "engine/narudic_app.h"
#include "engine/settings_names.h"

namespace {

// One slot's button and status label; left-column buttons are wider.
struct SlotControls {
  std::string_view section;
  int buttonId;
  const char* buttonText;  // UTF-8
  int buttonX;
  int buttonY;
  int labelId;
  int labelX;
  int labelY;
};

// Rows become m_slots entries by index, so this count and that of m_slots must agree. An x of 10
// marks the left column, which the constructor reads to choose the button width.
constexpr std::array<SlotControls, 10> kSlotControls{{
    {kSlotMain, 107, "電子辞書本体", 10, 75, 131, 70, 80},
    {kSlotSupplement, 175, "補遺", 10, 90, 178, 70, 95},
    {kSlotProperNames, 171, "固有名辞書", 10, 105, 173, 70, 110},
    {kSlotAbbreviations, 172, "略語辞書", 10, 120, 174, 70, 125},
    {kSlotCorpus, 108, "ﾊﾞｲﾘﾝｶﾞﾙｺｰﾊﾟｽ", 10, 135, 132, 70, 140},
    {kSlotTechnical, 176, "専門用語", 105, 75, 177, 155, 80},
    {kSlotOther, 110, "その他", 105, 90, 133, 155, 95},
    {kSlotSpare1, 179, "予備1", 105, 105, 182, 155, 110},
    {kSlotSpare2, 180, "予備2", 105, 120, 183, 155, 125},
    {kSlotSpare3, 181, "予備3", 105, 135, 184, 155, 140},
}};

const QString kKeyword1Name = QStringLiteral("キーワード(1)");
const QString kKeyword2Name = QStringLiteral("キーワード(2)");
const QString kRegistered = QStringLiteral("登録済");
const QString kUnregistered = QStringLiteral("未登録");

// A word box and its group box: a click on either leaves exactly one ticked.
void MakeComplementary(QCheckBox* word, QCheckBox* group) {
  // Qt emits clicked for the user's click and not for setChecked, so the two handlers do not set
  // each other off. Clicking a ticked word box clears it and ticks the group box.
  QObject::connect(word, &QCheckBox::clicked, group, [group](bool on) { group->setChecked(!on); });
  QObject::connect(group, &QCheckBox::clicked, word, [word](bool on) { word->setChecked(!on); });
}

// Shows a pair of flags, or "a word" when both are set or both are clear.
void ShowPair(QCheckBox* word, QCheckBox* group, int wordFlag, int groupFlag) {
  // Stored 1 and 1, or 0 and 0, come out as word ticked and group clear; 0 and 1 pass through and
  // tick the group box.
  if (wordFlag == groupFlag) {
    wordFlag = 1;
    groupFlag = 0;
  }
  word->setChecked(wordFlag != 0);
  group->setChecked(groupFlag != 0);
}

int Flag(const QCheckBox* box) {
  return box->isChecked() ? 1 : 0;
}

}  // namespace

CSearchDlg::CSearchDlg(CNarudicApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
  DialogTemplate t(this, QStringLiteral("NARU電子辞書の検索だよ(^｡^)"), 289, 158);
  QPushButton* ok = t.DefaultButton(1, QStringLiteral("OK"), 235, 5, 50, 14);
  QPushButton* cancel = t.Button(2, QStringLiteral("ｷｬﾝｾﾙ"), 235, 20, 50, 14);
  t.Label(DialogTemplate::kNoId, QStringLiteral("ｷｰﾜｰﾄﾞ(1)"), 5, 5, 35, 8);
  m_keyword1 = Cp932Edit(t.Edit(101, 45, 5, 150, 13));
  QPushButton* history1 = t.Button(111, QStringLiteral("履歴"), 200, 5, 30, 14);
  m_kw1Word = t.CheckBox(103, QStringLiteral("単語"), 45, 20, 35, 10);
  m_kw1Group = t.CheckBox(104, QStringLiteral("ｸﾞﾙｰﾌﾟ"), 90, 20, 35, 10);
  t.Label(DialogTemplate::kNoId, QStringLiteral("ｷｰﾜｰﾄﾞ(2)"), 5, 30, 35, 8);
  m_keyword2 = Cp932Edit(t.Edit(102, 45, 30, 150, 13));
  QPushButton* history2 = t.Button(112, QStringLiteral("履歴"), 200, 30, 30, 14);
  m_kw2Word = t.CheckBox(105, QStringLiteral("単語"), 45, 45, 35, 10);
  m_kw2Group = t.CheckBox(106, QStringLiteral("ｸﾞﾙｰﾌﾟ"), 90, 45, 35, 10);
  QPushButton* options = t.Button(109, QStringLiteral("検索ｵﾌﾟｼｮﾝ"), 235, 40, 50, 14);
  m_example = t.CheckBox(136, QStringLiteral("用例を出力しない"), 200, 55, 85, 10);
  m_entry = t.CheckBox(135, QStringLiteral("訳部分を検索しない"), 200, 65, 85, 10);
  m_sort = t.CheckBox(134, QStringLiteral("結果をｿｰﾄ"), 200, 75, 50, 10);
  t.GroupBox(QString(), 200, 85, 85, 40);
  m_and = t.CheckBox(128, QStringLiteral("AND検索"), 205, 90, 45, 10);
  m_not = t.CheckBox(129, QStringLiteral("NOT検索"), 205, 100, 45, 10);
  m_or = t.CheckBox(130, QStringLiteral("OR検索"), 205, 110, 45, 10);
  QPushButton* wordGroups = t.Button(150, QStringLiteral("単語ｸﾞﾙｰﾌﾟ編集"), 200, 130, 55, 14);
  t.GroupBox(QStringLiteral("辞書登録"), 5, 60, 190, 95);
  for (size_t i = 0; i < kSlotControls.size(); ++i) {
    const SlotControls& c = kSlotControls[i];
    // The left column starts at x 10 and the right one at x 105, so the buttons end at 65 and 150,
    // short of their labels at 70 and 155.
    const int buttonWidth = c.buttonX == 10 ? 55 : 45;
    QPushButton* button = t.Button(c.buttonId, QString::fromUtf8(c.buttonText), c.buttonX,
                                   c.buttonY, buttonWidth, 14);
    m_slots[i] = {c.section, t.Label(c.labelId, kUnregistered, c.labelX, c.labelY, 30, 8)};
    // The index is captured by value because i is gone when the click comes; the slot row is
    // looked up in the member array at that time.
    connect(button, &QPushButton::clicked, this, [this, i] { OnSlotButton(m_slots[i]); });
  }
  CenterOnScreen(this);

  connect(ok, &QPushButton::clicked, this, &CSearchDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(history1, &QPushButton::clicked, this, [this] {
    OnHistory(m_keyword1, m_kw1Group, CHistoryDlg::kKeyword1History, kKeyword1Name);
  });
  connect(history2, &QPushButton::clicked, this, [this] {
    OnHistory(m_keyword2, m_kw2Group, CHistoryDlg::kKeyword2History, kKeyword2Name);
  });
  // Neither changes this dialog's fields.
  connect(options, &QPushButton::clicked, this, [this] { RunOptionDialog(this, m_app); });
  connect(wordGroups, &QPushButton::clicked, this, [this] { RunWordGroupDialog(this, m_app); });
  MakeComplementary(m_kw1Word, m_kw1Group);
  MakeComplementary(m_kw2Word, m_kw2Group);
  MakeOneChoice({m_and, m_not, m_or});

  // Must follow the creation of the controls and the filling of m_slots, since it uses both. It
  // can already complain here, before the dialog runs.
  ReadFields();
  m_keyword1.Widget()->setFocus();
  m_keyword1.Widget()->selectAll();
}

void CSearchDlg::ReadFields() {
  // With the defaults 1 and 0, settings that lack both keys open as a word search.
  ShowPair(m_kw1Word, m_kw1Group, m_app.GetProfileInt(section::kOption, "KW1Word", 1),
           m_app.GetProfileInt(section::kOption, "KW1Group", 0));
  ShowPair(m_kw2Word, m_kw2Group, m_app.GetProfileInt(section::kOption, "KW2Word", 1),
           m_app.GetProfileInt(section::kOption, "KW2Group", 0));
  m_sort->setChecked(m_app.GetProfileInt(section::kOption, "Sort", 0) != 0);
  m_entry->setChecked(m_app.GetProfileInt(section::kOption, "Entry", 0) != 0);
  m_example->setChecked(m_app.GetProfileInt(section::kOption, "Example", 0) != 0);

  int andFlag = m_app.GetProfileInt(section::kKeyword, "AndSearch", 1);
  int notFlag = m_app.GetProfileInt(section::kKeyword, "NotSearch", 0);
  int orFlag = m_app.GetProfileInt(section::kKeyword, "OrSearch", 0);
  // Three equal flags name no choice, whether 0, 0, 0 or 1, 1, 1, and fall back to AND. Stored 0,
  // 1, 0 is left alone and ticks NOT.
  if (andFlag == notFlag && notFlag == orFlag) {
    andFlag = 1;
    notFlag = orFlag = 0;
  }
  m_and->setChecked(andFlag != 0);
  m_not->setChecked(notFlag != 0);
  m_or->setChecked(orFlag != 0);

  m_keyword1.Show(m_app.GetProfileString(section::kKeyword, "Keyword1"));
  m_keyword2.Show(m_app.GetProfileString(section::kKeyword, "Keyword2"));

  // The loop visits all slots even after one is found registered, because the call also sets the
  // label. The complaint comes when the count stays at zero; one registered slot is enough to
  // avoid it.
  int registered = 0;
  for (const SlotRow& slot : m_slots) registered += UpdateSlotLabel(slot) ? 1 : 0;
  if (registered == 0) m_app.Complain("検索対象ファイルの登録をしてくださいね(^o^)");
}

bool CSearchDlg::UpdateSlotLabel(const SlotRow& slot) {
  // Both settings are needed: a directory without a file name still counts as unregistered.
  const bool registered = !m_app.GetProfileString(slot.section, "Dir").empty() &&
                          !m_app.GetProfileString(slot.section, "Filename").empty();
  slot.status->setText(registered ? kRegistered : kUnregistered);
  return registered;
}

void CSearchDlg::OnSlotButton(const SlotRow& slot) {
  // A slot without a directory of its own starts where the main dictionary is.
  const std::string startDir = slot.section == kSlotMain
                                   ? std::string()
                                   : StartingDirectory(m_app.GetProfileString(kSlotMain, "Dir"));
  // The result of exec is not looked at: the label is worked out again from the settings, so it
  // fits what is stored however the registration ended.
  CFileRegDlg registration(m_app, std::string(slot.section), startDir, this);
  registration.exec();
  UpdateSlotLabel(slot);
}

void CSearchDlg::OnHistory(Cp932Edit& keyword, const QCheckBox* group, int historyMode,
                           const QString& fieldName) {
  const std::optional<std::string> text = keyword.TakeOrComplain(m_app, fieldName);
  if (!text) return;
  // A ticked group box overrides the history asked for, so both keyword fields then offer the same
  // group names.
  const int mode = group->isChecked() ? CHistoryDlg::kGroupNames : historyMode;
  if (const std::optional<std::string> chosen = RunHistoryDialog(this, m_app, mode, *text)) {
    // The choice goes into the field and is stored at OK. Without a choice the field keeps its
    // text.
    keyword.Show(*chosen);
  }
}

void CSearchDlg::OnOk() {
  const std::optional<std::string> keyword1 = m_keyword1.TakeOrComplain(m_app, kKeyword1Name);
  if (!keyword1) return;
  const std::optional<std::string> keyword2 = m_keyword2.TakeOrComplain(m_app, kKeyword2Name);
  if (!keyword2) return;
  // The first keyword is required; an empty second one is accepted and stored as empty.
  if (keyword1->empty()) {
    m_app.Complain("キーワードが指定されていません!!(^_^;)");
    m_keyword1.Widget()->setFocus();
    return;
  }
  // All twelve values hang on one writer; splitting the chain into several Done calls could store
  // the flags without the keywords they belong to.
  const bool written = ProfileWriter(m_app)
                           .Int(section::kOption, "KW1Word", Flag(m_kw1Word))
                           .Int(section::kOption, "KW2Word", Flag(m_kw2Word))
                           .Int(section::kOption, "KW1Group", Flag(m_kw1Group))
                           .Int(section::kOption, "KW2Group", Flag(m_kw2Group))
                           .Int(section::kOption, "Sort", Flag(m_sort))
                           .Int(section::kOption, "Entry", Flag(m_entry))
                           .Int(section::kOption, "Example", Flag(m_example))
                           .Int(section::kKeyword, "AndSearch", Flag(m_and))
                           .Int(section::kKeyword, "OrSearch", Flag(m_or))
                           .Int(section::kKeyword, "NotSearch", Flag(m_not))
                           .String(section::kKeyword, "Keyword1", *keyword1)
                           .String(section::kKeyword, "Keyword2", *keyword2)
                           .Done();
  // After a failed write the dialog stays open with its fields intact; Done has told the user, so
  // no message follows here.
  if (written) accept();
}

bool RunSearchDialog(QWidget* parent, CNarudicApp& app) {
  CSearchDlg dialog(app, parent);
  return dialog.exec() == QDialog::Accepted;
}
