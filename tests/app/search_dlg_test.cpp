// The search dialog driven through its controls.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/dialog_units.h"
#include "dialogs/search_dlg.h"
#include "engine/settings_names.h"
#include "support/file_events.h"

namespace {

// The ten slots with their buttons and status labels.
struct SlotCase {
  // Settings section whose "Dir" and "Filename" entries make up the slot's registration; both must
  // be present for it to count.
  std::string_view section;
  // Control number of the button that opens the registration dialog for this slot.
  int button;
  // Control number of the label beside the button. It follows no rule from the button's number
  // (107 goes with 131, 175 with 178), so each pair is spelled out.
  int label;
};
// The main slot has to stay first: SlotLabelsShowRegistration takes the first two entries as two
// different slots.
constexpr SlotCase kSlots[] = {
    {kSlotMain, 107, 131},          {kSlotSupplement, 175, 178}, {kSlotProperNames, 171, 173},
    {kSlotAbbreviations, 172, 174}, {kSlotCorpus, 108, 132},     {kSlotTechnical, 176, 177},
    {kSlotOther, 110, 133},         {kSlotSpare1, 179, 182},     {kSlotSpare2, 180, 183},
    {kSlotSpare3, 181, 184},
};

// Check boxes and push buttons both derive from QAbstractButton, so one cast covers them. Line
// edits fall through to the empty string, which is why the layout table gives 101 and 102 an empty
// text.
QString Text(QWidget* control) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  return {};
}

// Stores a complete registration straight in the settings, without going through the dialog. The
// dialog fills its labels and decides on the hint while it is constructed, so tests call this
// before they create it.
void Register(CNarudicApp& app, std::string_view section, const std::string& dir,
              std::string_view pattern = "*.*") {
  app.WriteProfileString(section, "Dir", dir);
  app.WriteProfileString(section, "Filename", pattern);
}

// The result keeps the order of the ids passed in, so an expected list is matched to the boxes
// purely by position.
QList<bool> Ticks(QWidget* dialog, std::initializer_list<int> ids) {
  QList<bool> ticks;
  for (int id : ids) ticks << Control<QCheckBox>(dialog, id)->isChecked();
  return ticks;
}

}  // namespace

// Each test builds its own DialogFixture, so settings, recorded messages and beeps do not carry
// over from one test to the next. A slot ending in _data supplies the rows for the test of the
// same name, and Qt Test runs that test once per row.
class SearchDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void LayoutFollowsTheTemplate();
  void OpensWithDefaultsAndTheNoSlotHint();
  void OpeningTidiesContradictoryFlags_data();
  void OpeningTidiesContradictoryFlags();
  void OkWritesEveryFieldInOrder();
  void EmptyKeywordIsRefused();
  void KeywordWithoutCp932FormIsRefused();
  void StoredBytesSurviveAnUntouchedEdit();
  void LongKeywordIsWrittenWhole();
  void CombinationStaysOneChoice_data();
  void CombinationStaysOneChoice();
  void WordAndGroupStayComplementary();
  void SlotLabelsShowRegistration();
  void SlotButtonRegistersAndUpdatesOnlyItsLabel();
  void SlotRegistrationStartsInMainDirectory();
  void HistoryButtonsOfferTheHistoriesOrTheGroupNames();
  void OptionsAndWordGroupButtonsOpenTheirDialogs();
  void RunSearchDialogTellsOkFromCancel();
  void HelpPageNamesTheSwitchesAsTheDialogDoes();
};

// Expected places are given in dialog units and converted with the dialog's own font, so the test
// holds for whatever font the machine supplies instead of relying on fixed pixels.
void SearchDlgTest::LayoutFollowsTheTemplate() {
  DialogFixture f;
  CSearchDlg dialog(f.app);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("NARU電子辞書の検索だよ(^｡^)"));
  const DialogUnits units(dialog.font());
  QCOMPARE(dialog.size(), units.Size(289, 158));

  struct Case {
    int id;
    const char* text;
    int x, y, w, h;
  };
  const Case cases[] = {
      {1, "OK", 235, 5, 50, 14},
      {2, "ｷｬﾝｾﾙ", 235, 20, 50, 14},
      {101, "", 45, 5, 150, 13},
      {111, "履歴", 200, 5, 30, 14},
      {103, "単語", 45, 20, 35, 10},
      {104, "ｸﾞﾙｰﾌﾟ", 90, 20, 35, 10},
      {102, "", 45, 30, 150, 13},
      {112, "履歴", 200, 30, 30, 14},
      {105, "単語", 45, 45, 35, 10},
      {106, "ｸﾞﾙｰﾌﾟ", 90, 45, 35, 10},
      {109, "検索ｵﾌﾟｼｮﾝ", 235, 40, 50, 14},
      {136, "用例を出力しない", 200, 55, 85, 10},
      {135, "訳部分を検索しない", 200, 65, 85, 10},
      {134, "結果をｿｰﾄ", 200, 75, 50, 10},
      {128, "AND検索", 205, 90, 45, 10},
      {129, "NOT検索", 205, 100, 45, 10},
      {130, "OR検索", 205, 110, 45, 10},
      {150, "単語ｸﾞﾙｰﾌﾟ編集", 200, 130, 55, 14},
      {107, "電子辞書本体", 10, 75, 55, 14},
      {131, "未登録", 70, 80, 30, 8},
      {175, "補遺", 10, 90, 55, 14},
      {178, "未登録", 70, 95, 30, 8},
      {171, "固有名辞書", 10, 105, 55, 14},
      {172, "略語辞書", 10, 120, 55, 14},
      {108, "ﾊﾞｲﾘﾝｶﾞﾙｺｰﾊﾟｽ", 10, 135, 55, 14},
      {132, "未登録", 70, 140, 30, 8},
      {176, "専門用語", 105, 75, 45, 14},
      {177, "未登録", 155, 80, 30, 8},
      {110, "その他", 105, 90, 45, 14},
      {179, "予備1", 105, 105, 45, 14},
      {180, "予備2", 105, 120, 45, 14},
      {181, "予備3", 105, 135, 45, 14},
      {184, "未登録", 155, 140, 30, 8},
  };
  // geometry() is relative to the parent widget. Button 107 is expected at (10, 75) in dialog
  // coordinates although it stands inside the box at (5, 60), so making it a child of that box
  // without adapting its position would fail here.
  for (const Case& c : cases) {
    QWidget* control = Control<QWidget>(&dialog, c.id);
    QCOMPARE(control->geometry(), units.Rect(c.x, c.y, c.w, c.h));
    QCOMPARE(Text(control), QString::fromUtf8(c.text));
  }
  // The default button is the one Enter triggers in a dialog.
  QVERIFY(Control<QPushButton>(&dialog, 1)->isDefault());

  // Labels and group boxes without numbers: their texts and places.
  QStringList labels;
  // findChildren also returns the numbered labels, which carry an object name; skipping those
  // leaves the two captions. The list comparison depends on the order in which they are returned.
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->objectName().isEmpty()) labels << label->text();
  }
  QCOMPARE(labels, (QStringList{"ｷｰﾜｰﾄﾞ(1)", "ｷｰﾜｰﾄﾞ(2)"}));
  // Keying by title makes the check independent of creation order. The frame around the AND, NOT
  // and OR boxes has no title and is found under the empty string; two boxes with equal titles
  // would collapse into one entry.
  QMap<QString, QRect> groups;
  for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
    groups[group->title()] = group->geometry();
  QCOMPARE(groups,
           (QMap<QString, QRect>{{QString(), units.Rect(200, 85, 85, 40)},
                                 {QStringLiteral("辞書登録"), units.Rect(5, 60, 190, 95)}}));
}

// Nothing is stored in this fixture, so what shows are the dialog's own defaults: word for both
// keywords, AND as the combination, and the three output switches off.
void SearchDlgTest::OpensWithDefaultsAndTheNoSlotHint() {
  DialogFixture f;
  CSearchDlg dialog(f.app);
  QCOMPARE(Control<QLineEdit>(&dialog, 101)->text(), QString());
  QCOMPARE(Control<QLineEdit>(&dialog, 102)->text(), QString());
  QCOMPARE(Ticks(&dialog, {103, 104, 105, 106, 128, 129, 130, 134, 135, 136}),
           (QList<bool>{true, false, true, false, true, false, false, false, false, false}));
  for (const SlotCase& slot : kSlots) {
    QCOMPARE(Control<QLabel>(&dialog, slot.label)->text(), QStringLiteral("未登録"));
  }
  // One beep and one message: the hint appears once for the whole dialog, not once per
  // unregistered slot.
  QCOMPARE(f.ui.beeps, 1);
  QCOMPARE(f.ui.messages,
           (std::vector<std::string>{"検索対象ファイルの登録をしてくださいね(^o^)"}));
  QCOMPARE(f.ui.captions, (std::vector<std::string>{"WordProbe"}));
  QVERIFY(f.IniText().empty());  // opening writes nothing
}

// The rows pin two separate rules. When the word and group flags are equal, word wins: 0,0 and 1,1
// both show as true,false. When the three combination flags are all clear or all set, AND alone is
// shown, but two set flags are left as they are, so 1,1,0 still shows both AND and NOT.
void SearchDlgTest::OpeningTidiesContradictoryFlags_data() {
  QTest::addColumn<QList<int>>("stored");  // KW1Word KW1Group AndSearch NotSearch OrSearch
  QTest::addColumn<QList<bool>>("shown");  // 103 104 128 129 130
  QTest::newRow("both word flags clear")
      << QList<int>{0, 0, 0, 1, 0} << QList<bool>{true, false, false, true, false};
  QTest::newRow("both word flags set")
      << QList<int>{1, 1, 0, 0, 1} << QList<bool>{true, false, false, false, true};
  QTest::newRow("group") << QList<int>{0, 1, 1, 0, 0}
                         << QList<bool>{false, true, true, false, false};
  QTest::newRow("AND and NOT kept")
      << QList<int>{1, 0, 1, 1, 0} << QList<bool>{true, false, true, true, false};
  QTest::newRow("all three clear")
      << QList<int>{1, 0, 0, 0, 0} << QList<bool>{true, false, true, false, false};
  QTest::newRow("all three set") << QList<int>{1, 0, 1, 1, 1}
                                 << QList<bool>{true, false, true, false, false};
}

void SearchDlgTest::OpeningTidiesContradictoryFlags() {
  QFETCH(QList<int>, stored);
  QFETCH(QList<bool>, shown);
  DialogFixture f;
  // The flags are spread over two sections, word and group under one and the combination under the
  // other. They must be stored before the dialog is constructed, because that is when it reads
  // them.
  f.app.WriteProfileInt(section::kOption, "KW1Word", stored[0]);
  f.app.WriteProfileInt(section::kOption, "KW1Group", stored[1]);
  f.app.WriteProfileInt(section::kKeyword, "AndSearch", stored[2]);
  f.app.WriteProfileInt(section::kKeyword, "NotSearch", stored[3]);
  f.app.WriteProfileInt(section::kKeyword, "OrSearch", stored[4]);
  CSearchDlg dialog(f.app);
  QCOMPARE(Ticks(&dialog, {103, 104, 128, 129, 130}), shown);
}

void SearchDlgTest::OkWritesEveryFieldInOrder() {
  DialogFixture f;
  CSearchDlg dialog(f.app);
  dialog.show();
  Type(Control<QLineEdit>(&dialog, 101), QStringLiteral("辞書"));
  Type(Control<QLineEdit>(&dialog, 102), QStringLiteral("word"));
  // Only the box that gets ticked is clicked; its counterpart follows by itself. Ticking 106
  // clears 105, giving KW2Word=0 and KW2Group=1, and ticking 130 clears the default AND, giving
  // AndSearch=0 and OrSearch=1.
  QTest::mouseClick(Control<QCheckBox>(&dialog, 106), Qt::LeftButton);
  QTest::mouseClick(Control<QCheckBox>(&dialog, 130), Qt::LeftButton);
  QTest::mouseClick(Control<QCheckBox>(&dialog, 134), Qt::LeftButton);
  QTest::mouseClick(Control<QCheckBox>(&dialog, 136), Qt::LeftButton);
  // The watch starts after the typing and just before OK, so it counts only what OK does.
  // IN_MOVED_TO reports a file renamed into place; writing the entries one by one would give a
  // count above one.
  FileEvents replacements(f.dir.Path(), IN_MOVED_TO, "NARUDIC.INI");
  QVERIFY(replacements.Ok());
  QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);

  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(replacements.Count(), 1);  // the whole request in one replacement of the file
  // Comparing the whole file also fixes the order of sections and entries. Box 135 was never
  // clicked and still appears, as Entry=0, so unticked switches are written too. The keyword is
  // stored as code page 932 bytes, two for each of its characters.
  QCOMPARE(f.IniText(),
           std::string("[Option]\nKW1Word=1\nKW2Word=0\nKW1Group=0\nKW2Group=1\nSort=1\n"
                       "Entry=0\nExample=1\n\n[Keyword]\nAndSearch=0\nOrSearch=1\nNotSearch=0\n"
                       "Keyword1=\x8e\xab\x8f\x91\n"  // 辞書
                       "Keyword2=word\n"));
}

void SearchDlgTest::EmptyKeywordIsRefused() {
  DialogFixture f;
  // With one slot registered the no-slot hint stays away, so the single beep and message counted
  // below can come only from the refusal.
  Register(f.app, kSlotMain, f.dir.Path());
  const std::string before = f.IniText();
  CSearchDlg dialog(f.app);
  dialog.show();
  // Only the second keyword is filled in, which shows that it cannot stand in for the first.
  Type(Control<QLineEdit>(&dialog, 102), QStringLiteral("second"));
  QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);

  QVERIFY(dialog.isVisible());
  QCOMPARE(f.ui.beeps, 1);
  QCOMPARE(f.ui.messages, (std::vector<std::string>{"キーワードが指定されていません!!(^_^;)"}));
  QCOMPARE(f.ui.captions, (std::vector<std::string>{"WordProbe"}));
  // Focus moves back to the field that has to be filled, away from the second one typed in last.
  QCOMPARE(dialog.focusWidget(), Control<QLineEdit>(&dialog, 101));
  QCOMPARE(f.IniText(), before);

  // A keyword of blanks is a keyword.
  Type(Control<QLineEdit>(&dialog, 101), QStringLiteral(" "));
  QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // The second keyword was typed before the refusal and not again, so a refused OK leaves the
  // entered text in place.
  QCOMPARE(f.app.GetProfileString(section::kKeyword, "Keyword2"), "second");
}

void SearchDlgTest::KeywordWithoutCp932FormIsRefused() {
  // Both fields are tried, each with a fresh fixture, so the counts of one message and one beep
  // start from zero each time.
  for (int id : {101, 102}) {
    DialogFixture f;
    Register(f.app, kSlotMain, f.dir.Path());
    const std::string before = f.IniText();
    CSearchDlg dialog(f.app);
    dialog.show();
    QLineEdit* edit = Control<QLineEdit>(&dialog, id);
    // Without a first keyword, OK would be refused for the empty field and the check of the second
    // would not be reached.
    if (id == 102) Type(Control<QLineEdit>(&dialog, 101), QStringLiteral("ok"));
    Type(edit, QStringLiteral("한국어"));  // Hangul has no code page 932 form
    QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);

    QVERIFY(dialog.isVisible());
    QCOMPARE(f.ui.beeps, 1);
    QCOMPARE(f.ui.messages.size(), size_t(1));
    const QString message = QString::fromStdString(f.ui.messages[0]);
    // The message has to name the field at fault, since both could hold unsuitable text.
    QVERIFY2(message.startsWith(id == 101 ? QStringLiteral("キーワード(1)に")
                                          : QStringLiteral("キーワード(2)に")),
             qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("コードページ932")));
    QCOMPARE(f.ui.captions[0], std::string("WordProbe"));
    QCOMPARE(dialog.focusWidget(), edit);
    // In the round for 102 the first keyword is valid, yet it is not stored either: both are
    // checked before anything is written.
    QCOMPARE(f.IniText(), before);
  }
}

// The field shows the broken character as U+FFFD, which code page 932 cannot encode. Converting
// the shown text back would therefore refuse or alter the keyword, so an edit the user did not
// touch has to give back the stored bytes themselves.
void SearchDlgTest::StoredBytesSurviveAnUntouchedEdit() {
  DialogFixture f;
  // A keyword cut after a lead byte when it was read back: "ab" and half a character.
  f.app.WriteProfileString(section::kKeyword, "Keyword1", "ab\x82");
  f.app.WriteProfileString(section::kKeyword, "Keyword2", "\x8e\xab");  // 辞
  CSearchDlg dialog(f.app);
  dialog.show();
  QCOMPARE(Control<QLineEdit>(&dialog, 101)->text(), QStringLiteral("ab\uFFFD"));
  QCOMPARE(Control<QLineEdit>(&dialog, 102)->text(), QStringLiteral("辞"));
  // No slot is registered, so opening has already recorded the hint. It is dropped here so that
  // the later check sees only messages from OK.
  f.ui.messages.clear();
  QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QVERIFY(f.ui.messages.empty());
  QCOMPARE(f.app.GetProfileString(section::kKeyword, "Keyword1"), std::string("ab\x82"));
  QCOMPARE(f.app.GetProfileString(section::kKeyword, "Keyword2"), std::string("\x8e\xab"));
}

// Writing and reading have different limits. All 300 characters reach the file, but
// GetProfileString hands back only the first 259, so the full length has to be checked in the
// file's text.
void SearchDlgTest::LongKeywordIsWrittenWhole() {
  DialogFixture f;
  CSearchDlg dialog(f.app);
  dialog.show();
  const QString keyword(300, QLatin1Char('k'));
  Control<QLineEdit>(&dialog, 101)->setText(keyword);
  QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // The entry name in front and the line end behind pin both ends, so a shorter or longer run of k
  // would not match.
  QVERIFY(f.IniText().find("Keyword1=" + std::string(300, 'k') + "\n") != std::string::npos);
  QCOMPARE(f.app.GetProfileString(section::kKeyword, "Keyword1"), std::string(259, 'k'));
}

// A click that ticks a box clears the other two: 1,1,0 with a click on 130 leaves OR alone. A
// click that unticks one leaves the other if there is one, so 1,1,0 with a click on 128 leaves
// NOT. If none would remain, the clicked box stays ticked.
void SearchDlgTest::CombinationStaysOneChoice_data() {
  // AND, NOT, OR is the order of the boxes 128, 129 and 130; the settings file lists OR before
  // NOT.
  QTest::addColumn<QList<int>>("stored");  // AndSearch NotSearch OrSearch
  QTest::addColumn<int>("clicked");
  QTest::addColumn<QList<bool>>("ticked");  // 128 129 130
  QTest::newRow("OR over AND and NOT")
      << QList<int>{1, 1, 0} << 130 << QList<bool>{false, false, true};
  QTest::newRow("the only ticked box stays")
      << QList<int>{1, 0, 0} << 128 << QList<bool>{true, false, false};
  QTest::newRow("NOT replaces AND")
      << QList<int>{1, 0, 0} << 129 << QList<bool>{false, true, false};
  QTest::newRow("clearing one of two")
      << QList<int>{1, 1, 0} << 128 << QList<bool>{false, true, false};
  QTest::newRow("OR ticked again") << QList<int>{0, 0, 1} << 130 << QList<bool>{false, false, true};
}

void SearchDlgTest::CombinationStaysOneChoice() {
  QFETCH(QList<int>, stored);
  QFETCH(int, clicked);
  QFETCH(QList<bool>, ticked);
  DialogFixture f;
  f.app.WriteProfileInt(section::kKeyword, "AndSearch", stored[0]);
  f.app.WriteProfileInt(section::kKeyword, "NotSearch", stored[1]);
  f.app.WriteProfileInt(section::kKeyword, "OrSearch", stored[2]);
  CSearchDlg dialog(f.app);
  dialog.show();
  // A real click toggles the box first and the dialog then settles the others, so the test goes
  // through the same path as a user. Two boxes ticked at once can come only from the stored flags.
  QTest::mouseClick(Control<QCheckBox>(&dialog, clicked), Qt::LeftButton);
  QCOMPARE(Ticks(&dialog, {128, 129, 130}), ticked);
}

void SearchDlgTest::WordAndGroupStayComplementary() {
  DialogFixture f;
  CSearchDlg dialog(f.app);
  dialog.show();
  for (auto [word, group] : {std::pair{103, 104}, std::pair{105, 106}}) {
    // Each click leaves exactly one box of the pair ticked, the clicked one or its partner.
    const std::pair<int, QList<bool>> steps[] = {{group, {false, true}},
                                                 {group, {true, false}},
                                                 {word, {false, true}},
                                                 {word, {true, false}}};
    // The steps run one after another on the same dialog, each starting from the state the last
    // one left. The pair opens as word; two clicks on group go there and back, then two on word do
    // the same, so unticking either box is covered as well as ticking it.
    for (const auto& [clicked, ticks] : steps) {
      QTest::mouseClick(Control<QCheckBox>(&dialog, clicked), Qt::LeftButton);
      QCOMPARE(Ticks(&dialog, {word, group}), ticks);
    }
  }
}

void SearchDlgTest::SlotLabelsShowRegistration() {
  for (const SlotCase& slot : kSlots) {
    DialogFixture f;
    Register(f.app, slot.section, f.dir.Path());
    // "Dir" without "Filename" is no registration.
    const SlotCase& other = &slot == &kSlots[0] ? kSlots[1] : kSlots[0];
    // This half registration goes to a different slot from the one under test, whose label must
    // still read as unregistered.
    f.app.WriteProfileString(other.section, "Dir", f.dir.Path());
    CSearchDlg dialog(f.app);
    // Both loops take references into the same array, so comparing addresses tells whether this is
    // the registered slot.
    for (const SlotCase& each : kSlots) {
      QCOMPARE(Control<QLabel>(&dialog, each.label)->text(),
               &each == &slot ? QStringLiteral("登録済") : QStringLiteral("未登録"));
    }
    QVERIFY(f.ui.messages.empty());  // one slot, even a spare one, silences the hint
  }
}

void SearchDlgTest::SlotButtonRegistersAndUpdatesOnlyItsLabel() {
  DialogFixture f;
  // Gives the directory a file that fits the NARU-BIL*.* pattern expected for the corpus slot
  // below.
  f.dir.Write("NARU-BIL1.TXT", "x\r\n");
  // The corpus slot has no directory of its own, so its registration starts in the main slot's.
  // Accepting it unchanged stores that directory, which is what the test compares with.
  Register(f.app, kSlotMain, f.dir.Path());
  // Kept to show later that browsing directories in the registration dialog does not leave the
  // program in another working directory.
  const std::string cwd = WorkingDirectory();
  CSearchDlg dialog(f.app);
  dialog.show();
  QString target;
  // The handler has to be set up before the click, because the click does not return until the
  // modal registration dialog has closed. The handler is what closes it.
  WhenModal([&](QWidget* registration) {
    target = Control<QLabel>(registration, 121)->text();
    QTest::mouseClick(Control<QPushButton>(registration, 1), Qt::LeftButton);
  });
  QTest::mouseClick(Control<QPushButton>(&dialog, 108), Qt::LeftButton);

  // The registration dialog's name for the slot has a middle dot that the button's text lacks, so
  // the two strings cannot share one constant.
  QCOMPARE(target, QStringLiteral("ﾊﾞｲﾘﾝｶﾞﾙ･ｺｰﾊﾟｽ"));
  QCOMPARE(f.app.GetProfileString(kSlotCorpus, "Dir"), f.dir.Path());
  QCOMPARE(f.app.GetProfileString(kSlotCorpus, "Filename"), std::string("NARU-BIL*.*"));
  for (const SlotCase& each : kSlots) {
    // Main was registered before opening and corpus just now; the other eight labels must not have
    // changed.
    const bool registered = each.section == kSlotMain || each.section == kSlotCorpus;
    QCOMPARE(Control<QLabel>(&dialog, each.label)->text(),
             registered ? QStringLiteral("登録済") : QStringLiteral("未登録"));
  }
  QCOMPARE(WorkingDirectory(), cwd);

  // The registration is stored at once and outlives a cancelled search dialog.
  QTest::mouseClick(Control<QPushButton>(&dialog, 2), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QCOMPARE(f.app.GetProfileString(kSlotCorpus, "Filename"), std::string("NARU-BIL*.*"));
}

void SearchDlgTest::SlotRegistrationStartsInMainDirectory() {
  DialogFixture f;
  // The fixture's path already ends in '/', while this one deliberately does not, to test how the
  // missing separator is handled.
  const std::string mainDir = f.dir.Path() + "Main";
  QVERIFY(QDir().mkpath(QString::fromStdString(mainDir)));
  const QString cwd = QString::fromStdString(WorkingDirectory()) + "/";
  CSearchDlg dialog(f.app);
  dialog.show();
  // The directory the registration of a slot without one of its own shows first.
  const auto startOf = [&](int button) {
    QString shown;
    WhenModal([&](QWidget* registration) {
      shown = Control<QLineEdit>(registration, 126)->text();
      QTest::mouseClick(Control<QPushButton>(registration, 2), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(&dialog, button), Qt::LeftButton);
    return shown;
  };
  QCOMPARE(startOf(175), cwd);  // no main directory yet
  // Stored without its final '/': the registration still starts inside it.
  f.app.WriteProfileString(kSlotMain, "Dir", mainDir);
  QCOMPARE(startOf(175), QString::fromStdString(mainDir) + "/");
  QCOMPARE(startOf(107), QString::fromStdString(mainDir));  // the main slot shows its own text
  // rmdir removes only an empty directory, so this also shows that the probes left nothing in it.
  QVERIFY(QDir().rmdir(QString::fromStdString(mainDir)));
  QCOMPARE(startOf(176), cwd);  // a main directory that is gone
  QCOMPARE(f.app.GetProfileString(kSlotTechnical, "Dir"), std::string());  // Cancel wrote nothing
  // Compared after all the probes, including the one whose main directory no longer existed.
  QCOMPARE(WorkingDirectory() + "/", cwd.toStdString());
}

void SearchDlgTest::HistoryButtonsOfferTheHistoriesOrTheGroupNames() {
  DialogFixture f;
  f.app.WriteProfileString(section::kHistory, "Keyword1A", "recent");
  f.app.WriteProfileString(section::kHistory, "Keyword2A", "second");
  f.app.WriteProfileString(section::kWordGroupNames, "Name", "G|");
  // Has to follow the two writes above, since it takes the histories from the settings.
  f.app.LoadHistories();
  f.app.WriteProfileString(section::kKeyword, "Keyword1", "typed");
  CSearchDlg dialog(f.app);
  dialog.show();
  QLineEdit* keyword1 = Control<QLineEdit>(&dialog, 101);
  QLineEdit* keyword2 = Control<QLineEdit>(&dialog, 102);
  // Opens the history dialog with a button and picks an entry there (none: Cancel).
  const auto pick = [&](int button, const QString& entry) {
    QStringList seen;
    WhenModal([&](QWidget* history) {
      seen << Control<QLabel>(history, 121)->text() << Control<QLineEdit>(history, 140)->text();
      seen << Entries(Control<QListWidget>(history, 142));
      if (entry.isEmpty()) {
        QTest::mouseClick(Control<QPushButton>(history, 2), Qt::LeftButton);
        return;
      }
      // The double click only takes the entry over; OK is still needed to close the dialog and
      // pass the choice back.
      DoubleClick(Control<QListWidget>(history, 142), entry);
      QTest::mouseClick(Control<QPushButton>(history, 1), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(&dialog, button), Qt::LeftButton);
    return seen;
  };
  QCOMPARE(pick(111, "recent"), (QStringList{"第1キーワード", "typed", "recent"}));
  QCOMPARE(keyword1->text(), QStringLiteral("recent"));
  // Cancel leaves the keyword field as it was, here empty, although the list had an entry to
  // offer.
  QCOMPARE(pick(112, QString()), (QStringList{"第2キーワード", "", "second"}));
  QCOMPARE(keyword2->text(), QString());
  // A keyword marked as a group picks from the group names.
  QTest::mouseClick(Control<QCheckBox>(&dialog, 106), Qt::LeftButton);
  QCOMPARE(pick(112, "G"), (QStringList{"単語ｸﾞﾙｰﾌﾟ一覧", "", "G"}));
  QCOMPARE(keyword2->text(), QStringLiteral("G"));
  // The field already shows "recent" while the settings still hold "typed": a pick changes only
  // the edit, and storing it is left to the search dialog's OK.
  QCOMPARE(f.app.GetProfileString(section::kKeyword, "Keyword1"), std::string("typed"));
}

void SearchDlgTest::OptionsAndWordGroupButtonsOpenTheirDialogs() {
  DialogFixture f;
  f.app.WriteProfileString(section::kKeyword, "Keyword1", "kept");
  CSearchDlg dialog(f.app);
  dialog.show();
  QStringList opened;
  // Both dialogs are opened from the same search dialog, in the order in which their titles are
  // compared below.
  for (int button : {109, 150}) {
    WhenModal([&](QWidget* other) {
      opened << other->windowTitle();
      QTest::mouseClick(Control<QPushButton>(other, 1), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(&dialog, button), Qt::LeftButton);
  }
  QCOMPARE(opened, (QStringList{"オプション設定", "単語グループ編集"}));
  // The fallback of -1 tells a stored 0 from a missing entry.
  QCOMPARE(f.app.GetProfileInt(section::kOptions, "Mode", -1), 0);  // the options' OK wrote
  QCOMPARE(Control<QLineEdit>(&dialog, 101)->text(), QStringLiteral("kept"));
}

void SearchDlgTest::RunSearchDialogTellsOkFromCancel() {
  DialogFixture f;
  // OK refuses an empty first keyword, so without this the second run would leave its dialog open
  // and not return.
  f.app.WriteProfileString(section::kKeyword, "Keyword1", "stored");
  WhenModal(
      [](QWidget* dialog) { QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton); });
  // Each run blocks until its dialog closes, so the handler is set up anew before each call.
  QVERIFY(!RunSearchDialog(nullptr, f.app));
  WhenModal(
      [](QWidget* dialog) { QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton); });
  QVERIFY(RunSearchDialog(nullptr, f.app));
  // Nothing stored this flag beforehand, so 1 instead of the fallback -1 shows that OK wrote the
  // default combination.
  QCOMPARE(f.app.GetProfileInt(section::kKeyword, "AndSearch", -1), 1);
}

void SearchDlgTest::HelpPageNamesTheSwitchesAsTheDialogDoes() {
  // A reader looks for the words that stand in the dialog.
  QFile page(QStringLiteral(WORDPROBE_SOURCE_DIR "/help/search.html"));
  QVERIFY(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  DialogFixture f;
  CSearchDlg dialog(f.app);
  for (int id : {134, 135, 136}) {
    const QString text = Control<QCheckBox>(&dialog, id)->text();
    // The text must fill a table cell on its own, with no spaces or markup around it. Renaming one
    // of these switches therefore means changing the help page along with the dialog.
    QVERIFY2(html.contains(QStringLiteral("<td>") + text + QStringLiteral("</td>")),
             qPrintable(text));
  }
}

// Supplies main(), which creates the application object widgets need and runs the test slots. The
// moc file is included below because a class with Q_OBJECT defined in a .cpp file needs its
// generated code in the same translation unit.
QTEST_MAIN(SearchDlgTest)
#include "search_dlg_test.moc"
