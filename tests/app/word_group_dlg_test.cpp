// The word-group editor driven through its controls; the settings file shows
// what it stored and when.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "dialog_actions.h"
#include "dialog_fixture.h"
#include "dialogs/dialog_units.h"
#include "dialogs/word_group_dlg.h"
#include "engine/settings_names.h"

namespace {

// Each test takes a fresh DialogFixture, may fill its settings first, then builds a CWordGroupDlg
// on the fixture's app and works the controls by number. The outcome is read from three places:
// the lists and edits, the settings through Words, Names or IniText, and the messages and beeps
// recorded in f.ui. Settings must be written before the dialog is built, because the group list is
// already filled once the constructor returns. Two sections matter: one holds the names of the
// listed groups, the other the words of each group, and several tests show that they change at
// different moments.
constexpr int kWordEdit = 141;
constexpr int kWordList = 148;
constexpr int kAddWord = 144;
constexpr int kDeleteWord = 145;
constexpr int kGroupEdit = 149;
constexpr int kGroupList = 143;
constexpr int kAddGroup = 146;
constexpr int kDeleteGroup = 147;

// The default "absent" tells a missing key from one stored with an empty list: a group that lost
// its last word gives "", a group never written gives "absent".
std::string Words(CNarudicApp& app, std::string_view group) {
  return app.GetProfileString(section::kWordGroup, group, "absent");
}
std::string Names(CNarudicApp& app, std::string_view key = "Name") {
  return app.GetProfileString(section::kWordGroupNames, key, "absent");
}

// Types into an edit and presses a button.
void Enter(QWidget* dialog, int edit, const QString& text, int button) {
  // The edit must be filled before the click, since the button's handler works on what the field
  // holds at that moment.
  Type(Control<QLineEdit>(dialog, edit), text);
  Click(dialog, button);
}

// The entry must be in the list, as front() on an empty result is undefined. This only sets the
// current item, which is what the Delete buttons act on; making a group the current one takes a
// double click.
void Select(QListWidget* list, const QString& entry) {
  list->setCurrentItem(list->findItems(entry, Qt::MatchExactly).front());
}

// Two stored groups: A with a1 and a2, B with b1.
void StoreTwoGroups(DialogFixture& f) {
  // The names are stored as B, A although the list shows A, B. A rewrite in list order is
  // therefore visible: "B|A|" means the names were left alone, "A|B|" that they were written
  // again.
  f.app.WriteProfileString(section::kWordGroupNames, "Name", "B|A|");
  f.app.WriteProfileString(section::kWordGroup, "A", "a1|a2|");
  f.app.WriteProfileString(section::kWordGroup, "B", "b1|");
}

}  // namespace

// Qt Test runs every private slot as a test of its own. The tests share no members, so their order
// does not matter.
class WordGroupDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void LayoutAndOpening();
  void AGroupIsMadeWordByWordThenAdded();
  void AWordWithoutAGroupIsNotStored();
  void PresentNamesAndWordsAreRefusedWithoutRegardToCase();
  // Qt Test finds this by its name, the test's name plus _data, and runs the test once for each
  // row it adds. Renaming one without the other would leave the test without its rows.
  void EmptyFieldsAndMissingSelectionsAreRefused_data();
  void EmptyFieldsAndMissingSelectionsAreRefused();
  void ChoosingAGroupShowsAndKeepsItsWords();
  void DeletingTheCurrentGroupStopsStoringItsWords();
  void OkStoresATypedGroupButNotItsName();
  void CancelKeepsWhatTheButtonsStored();
};

void WordGroupDlgTest::LayoutAndOpening() {
  DialogFixture f;
  // Unsorted names, with "apple" repeated under the second key Name1, show that both keys are
  // read, that the first spelling "Apple" is the one kept, and that the list does its own sorting.
  f.app.WriteProfileString(section::kWordGroupNames, "Name", "zoo|Apple|");
  f.app.WriteProfileString(section::kWordGroupNames, "Name1", "apple|mid|");
  // Taken before the dialog exists, so that the comparison at the end proves that opening writes
  // nothing, not even a tidied list of names.
  const std::string before = f.IniText();
  CWordGroupDlg dialog(f.app);
  CheckLayout(&dialog, QStringLiteral("単語グループ編集"), 255, 123,
              {
                  {1, "OK", 200, 5, 50, 14},
                  {2, "ｷｬﾝｾﾙ", 200, 20, 50, 14},
                  {kWordEdit, nullptr, 5, 15, 85, 13},
                  {kWordList, nullptr, 5, 30, 85, 70},
                  {kAddWord, "追加", 5, 105, 40, 14},
                  {kDeleteWord, "削除", 50, 105, 40, 14},
                  {kGroupEdit, nullptr, 110, 15, 85, 13},
                  {kGroupList, nullptr, 110, 30, 85, 70},
                  {kAddGroup, "追加", 110, 105, 40, 14},
                  {kDeleteGroup, "削除", 155, 105, 40, 14},
              });
  QCOMPARE(dialog.pos(), CentredPosition(&dialog));
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  QCOMPARE(labels, (QStringList{"単語", "ｸﾞﾙｰﾌﾟ名"}));

  // Names repeated across keys (without regard to case) are shown once, sorted.
  QCOMPARE(Entries(Control<QListWidget>(&dialog, kGroupList)),
           (QStringList{"Apple", "mid", "zoo"}));
  QVERIFY(Entries(Control<QListWidget>(&dialog, kWordList)).isEmpty());
  QVERIFY(Control<QLineEdit>(&dialog, kWordEdit)->text().isEmpty());
  QVERIFY(Control<QLineEdit>(&dialog, kGroupEdit)->text().isEmpty());
  QCOMPARE(f.IniText(), before);
}

// Typing a name in the group field is enough for words to be stored under it, while the name
// itself is stored only by the group's Add button. Words added as w2, 辞書, w1 are stored in the
// list's sorted order, not in the order of entry.
void WordGroupDlgTest::AGroupIsMadeWordByWordThenAdded() {
  DialogFixture f;
  CWordGroupDlg dialog(f.app);
  dialog.show();
  Type(Control<QLineEdit>(&dialog, kGroupEdit), QStringLiteral("G"));
  Enter(&dialog, kWordEdit, QStringLiteral("w2"), kAddWord);
  QCOMPARE(Words(f.app, "G"), std::string("w2|"));  // each addition is stored at once
  QVERIFY(Control<QLineEdit>(&dialog, kWordEdit)->text().isEmpty());
  // Focus returns to the word field after each addition, so that words can be typed one after
  // another.
  QCOMPARE(dialog.focusWidget(), Control<QLineEdit>(&dialog, kWordEdit));
  Enter(&dialog, kWordEdit, QStringLiteral("辞書"), kAddWord);
  Enter(&dialog, kWordEdit, QStringLiteral("w1"), kAddWord);
  QCOMPARE(Entries(Control<QListWidget>(&dialog, kWordList)), (QStringList{"w1", "w2", "辞書"}));
  QCOMPARE(Words(f.app, "G"), std::string("w1|w2|\x8e\xab\x8f\x91|"));  // 辞書
  QCOMPARE(Names(f.app), std::string("absent"));

  Click(&dialog, kAddGroup);
  QCOMPARE(Names(f.app), std::string("G|"));
  // Adding the group empties the word list on screen. The stored words must survive that, so the
  // cleared list may not be written back under G.
  QCOMPARE(Words(f.app, "G"), std::string("w1|w2|\x8e\xab\x8f\x91|"));
  QVERIFY(Entries(Control<QListWidget>(&dialog, kWordList)).isEmpty());
  QCOMPARE(Entries(Control<QListWidget>(&dialog, kGroupList)), QStringList{"G"});
  QCOMPARE(Control<QLineEdit>(&dialog, kGroupEdit)->text(), QStringLiteral("G"));
  QCOMPARE(dialog.focusWidget(), Control<QLineEdit>(&dialog, kWordEdit));
  QVERIFY(f.ui.messages.empty());
}

// With the group field empty and no group chosen, a new word lives in the list alone. The settings
// are compared as a whole, so a write under any key, even an empty one, would show.
void WordGroupDlgTest::AWordWithoutAGroupIsNotStored() {
  DialogFixture f;
  StoreTwoGroups(f);
  const std::string before = f.IniText();
  CWordGroupDlg dialog(f.app);
  dialog.show();
  Enter(&dialog, kWordEdit, QStringLiteral("loose"), kAddWord);
  QCOMPARE(Entries(Control<QListWidget>(&dialog, kWordList)), QStringList{"loose"});
  QCOMPARE(f.IniText(), before);
  // Choosing a group discards it: there is no current group to store it under.
  DoubleClick(Control<QListWidget>(&dialog, kGroupList), QStringLiteral("B"));
  QCOMPARE(Entries(Control<QListWidget>(&dialog, kWordList)), QStringList{"b1"});
  QCOMPARE(f.IniText(), before);
}

void WordGroupDlgTest::PresentNamesAndWordsAreRefusedWithoutRegardToCase() {
  DialogFixture f;
  StoreTwoGroups(f);
  CWordGroupDlg dialog(f.app);
  dialog.show();
  DoubleClick(Control<QListWidget>(&dialog, kGroupList), QStringLiteral("A"));
  // "A1" differs from the stored "a1" only in case. The refusal still empties the word field, but
  // the list and the settings keep their two words.
  Enter(&dialog, kWordEdit, QStringLiteral("A1"), kAddWord);
  const std::string already = "既に登録されているようです。(^_^;)";
  QCOMPARE(f.ui.messages, (std::vector<std::string>{already}));
  QCOMPARE(f.ui.beeps, 1);
  QVERIFY(Control<QLineEdit>(&dialog, kWordEdit)->text().isEmpty());
  QCOMPARE(Entries(Control<QListWidget>(&dialog, kWordList)), (QStringList{"a1", "a2"}));
  QCOMPARE(Words(f.app, "A"), std::string("a1|a2|"));

  // The field already holds "A" from the double click, so its text has to be replaced and not
  // added to. "b" then meets the listed B.
  Retype(Control<QLineEdit>(&dialog, kGroupEdit), QStringLiteral("b"));
  Click(&dialog, kAddGroup);
  QCOMPARE(f.ui.messages, (std::vector<std::string>{already, already}));
  QCOMPARE(Entries(Control<QListWidget>(&dialog, kGroupList)), (QStringList{"A", "B"}));
  QCOMPARE(Names(f.app), std::string("B|A|"));  // not even rewritten
}

void WordGroupDlgTest::EmptyFieldsAndMissingSelectionsAreRefused_data() {
  // The column names and types must match the QFETCH calls in the test; the button constants are
  // int for that reason.
  QTest::addColumn<int>("button");
  QTest::addColumn<QString>("message");
  QTest::newRow("add word")
      << kAddWord
      << QStringLiteral("追加する単語が見つかりません(^_^;)\n記入していただけましたか？");
  QTest::newRow("delete word") << kDeleteWord
                               << QStringLiteral(
                                      "削除する単語が指定されていないようなんですが・・・(^_^;)");
  QTest::newRow("add group")
      << kAddGroup
      << QStringLiteral("追加するグループ名が見つかりません(^_^;)\n記入していただけましたか？");
  QTest::newRow("delete group")
      << kDeleteGroup
      << QStringLiteral("削除するグループが指定されていないようなんですが・・・(^_^;)");
}

void WordGroupDlgTest::EmptyFieldsAndMissingSelectionsAreRefused() {
  QFETCH(int, button);
  QFETCH(QString, message);
  DialogFixture f;
  StoreTwoGroups(f);
  const std::string before = f.IniText();
  CWordGroupDlg dialog(f.app);
  dialog.show();
  // Nothing has been typed or selected at this point, so each of the four buttons lacks what it
  // needs and must answer with its own message.
  Click(&dialog, button);
  QCOMPARE(f.ui.messages, (std::vector<std::string>{message.toStdString()}));
  QCOMPARE(f.ui.captions, (std::vector<std::string>{"WordProbe"}));
  QCOMPARE(f.ui.beeps, 1);
  QCOMPARE(Entries(Control<QListWidget>(&dialog, kGroupList)), (QStringList{"A", "B"}));
  QCOMPARE(f.IniText(), before);
}

// Follows the current group from A to B and back. Each word change goes to the group chosen last:
// a0 is stored under A, and after the switch the deletion of b1 touches B alone.
void WordGroupDlgTest::ChoosingAGroupShowsAndKeepsItsWords() {
  DialogFixture f;
  StoreTwoGroups(f);
  CWordGroupDlg dialog(f.app);
  dialog.show();
  QListWidget* groups = Control<QListWidget>(&dialog, kGroupList);
  QListWidget* words = Control<QListWidget>(&dialog, kWordList);
  DoubleClick(groups, QStringLiteral("A"));
  QCOMPARE(Entries(words), (QStringList{"a1", "a2"}));
  QCOMPARE(Control<QLineEdit>(&dialog, kGroupEdit)->text(), QStringLiteral("A"));
  Enter(&dialog, kWordEdit, QStringLiteral("a0"), kAddWord);
  QCOMPARE(Words(f.app, "A"), std::string("a0|a1|a2|"));

  DoubleClick(groups, QStringLiteral("B"));
  QCOMPARE(Entries(words), QStringList{"b1"});
  QCOMPARE(Control<QLineEdit>(&dialog, kGroupEdit)->text(), QStringLiteral("B"));
  QCOMPARE(Words(f.app, "A"), std::string("a0|a1|a2|"));
  // Deleting the last word stores an empty list.
  Select(words, QStringLiteral("b1"));
  Click(&dialog, kDeleteWord);
  QVERIFY(Entries(words).isEmpty());
  // The key remains with an empty value; were it removed, Words would return "absent".
  QCOMPARE(Words(f.app, "B"), std::string());
  // A double click on the word list does nothing.
  DoubleClick(groups, QStringLiteral("A"));
  DoubleClick(words, QStringLiteral("a1"));
  QCOMPARE(Control<QLineEdit>(&dialog, kWordEdit)->text(), QString());
  QVERIFY(f.ui.messages.empty());
}

void WordGroupDlgTest::DeletingTheCurrentGroupStopsStoringItsWords() {
  DialogFixture f;
  StoreTwoGroups(f);
  CWordGroupDlg dialog(f.app);
  dialog.show();
  QListWidget* groups = Control<QListWidget>(&dialog, kGroupList);
  DoubleClick(groups, QStringLiteral("A"));
  // The double click made A the current group; this makes sure that A is also the entry Delete
  // Group acts on.
  Select(groups, QStringLiteral("A"));
  Click(&dialog, kDeleteGroup);
  QCOMPARE(Names(f.app), std::string("B|"));
  QCOMPARE(Entries(groups), QStringList{"B"});
  // The words stay stored and listed; the group field keeps its text.
  QCOMPARE(Words(f.app, "A"), std::string("a1|a2|"));
  QCOMPARE(Entries(Control<QListWidget>(&dialog, kWordList)), (QStringList{"a1", "a2"}));
  QCOMPARE(Control<QLineEdit>(&dialog, kGroupEdit)->text(), QStringLiteral("A"));

  Select(Control<QListWidget>(&dialog, kWordList), QStringLiteral("a1"));
  // The group field still reads "A", but the deleted group is no longer current. The list shrinks
  // to a2 while the stored "a1|a2|" stays as it was.
  Click(&dialog, kDeleteWord);
  QCOMPARE(Entries(Control<QListWidget>(&dialog, kWordList)), QStringList{"a2"});
  QCOMPARE(Words(f.app, "A"), std::string("a1|a2|"));  // no current group: nothing stored
  // Nothing stays selected after a delete: a second Delete removes nothing.
  QVERIFY(f.ui.messages.empty());
  Click(&dialog, kDeleteWord);
  QCOMPARE(Entries(Control<QListWidget>(&dialog, kWordList)), QStringList{"a2"});
  QCOMPARE(f.ui.messages.size(), size_t{1});
  QCOMPARE(QString::fromStdString(f.ui.messages.back()),
           QStringLiteral("削除する単語が指定されていないようなんですが・・・(^_^;)"));
  Click(&dialog, kDeleteGroup);
  QCOMPARE(Entries(groups), QStringList{"B"});
  QCOMPARE(QString::fromStdString(f.ui.messages.back()),
           QStringLiteral("削除するグループが指定されていないようなんですが・・・(^_^;)"));
  f.ui.messages.clear();

  // Deleting another group than the current one leaves the current one alone.
  DoubleClick(groups, QStringLiteral("B"));
  // B's word b1 is still listed when the group is renamed to C and added, so C is stored with
  // "b1|". Deleting B afterwards must leave both the name C and that word in place.
  Retype(Control<QLineEdit>(&dialog, kGroupEdit), QStringLiteral("C"));
  Click(&dialog, kAddGroup);
  Select(groups, QStringLiteral("B"));
  Click(&dialog, kDeleteGroup);
  QCOMPARE(Names(f.app), std::string("C|"));
  QCOMPARE(Words(f.app, "C"), std::string("b1|"));
}

// OK gathers what is still pending: x, listed without a group, and y, typed but never added, are
// both stored under New as "x|y|".
void WordGroupDlgTest::OkStoresATypedGroupButNotItsName() {
  DialogFixture f;
  StoreTwoGroups(f);
  CWordGroupDlg dialog(f.app);
  dialog.show();
  Enter(&dialog, kWordEdit, QStringLiteral("x"), kAddWord);  // no group yet: not stored
  Type(Control<QLineEdit>(&dialog, kGroupEdit), QStringLiteral("New"));
  Type(Control<QLineEdit>(&dialog, kWordEdit), QStringLiteral("y"));  // typed, not added
  // Button 1 is OK, and 2 in the next test is Cancel, as the layout test lists them.
  Click(&dialog, 1);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(Words(f.app, "New"), std::string("x|y|"));
  QCOMPARE(Names(f.app), std::string("A|B|"));  // written at OK, in list order, without New
}

void WordGroupDlgTest::CancelKeepsWhatTheButtonsStored() {
  DialogFixture f;
  CWordGroupDlg dialog(f.app);
  dialog.show();
  Type(Control<QLineEdit>(&dialog, kGroupEdit), QStringLiteral("G"));
  Enter(&dialog, kWordEdit, QStringLiteral("w"), kAddWord);
  Click(&dialog, kAddGroup);
  // Taken after G and its word were stored by the buttons. Cancel must neither undo these nor
  // store the pending H and v, which OK would have written.
  const std::string stored = f.IniText();
  Type(Control<QLineEdit>(&dialog, kGroupEdit), QStringLiteral("H"));
  Type(Control<QLineEdit>(&dialog, kWordEdit), QStringLiteral("v"));
  Click(&dialog, 2);
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QCOMPARE(f.IniText(), stored);
  QCOMPARE(Names(f.app), std::string("G|"));
  QCOMPARE(Words(f.app, "G"), std::string("w|"));
}

// Supplies main() with the application object that widgets need. The .moc include has to follow
// because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WordGroupDlgTest)
#include "word_group_dlg_test.moc"
