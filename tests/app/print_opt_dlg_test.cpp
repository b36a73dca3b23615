// The print options dialog driven through its controls.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_actions.h"
#include "dialog_fixture.h"
#include "dialogs/dialog_units.h"
#include "dialogs/print_opt_dlg.h"

namespace {

// Reads the edits in control order: lines per page, columns, page limit, top margin, left margin.
// OK stores them in another order, with Column first, so the expected lists here and the settings
// text must not be matched by position.
QStringList Texts(QWidget* dialog) {
  QStringList texts;
  for (int id : {140, 141, 159, 167, 168}) texts << Control<QLineEdit>(dialog, id)->text();
  return texts;
}

}  // namespace

// Each test builds its own DialogFixture, so stored settings and recorded messages do not carry
// over between tests. The refusal tests rely on this when they count messages and beeps exactly.
class PrintOptDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void LayoutFollowsTheTemplate();
  void OpensWithStoredValuesOrDefaults();
  void ChangesAreChecked_data();
  void ChangesAreChecked();
  void OkWritesTheTextsInOrderAndCancelNothing();
  void TypingOverAValueIsNotFought();
  void OkChecksAFieldNotYetLeft();
};

void PrintOptDlgTest::LayoutFollowsTheTemplate() {
  DialogFixture f;
  CPrintOptDlg dialog(f.app);
  // Each row gives the control id, its caption, then x, y, width and height. The five edits pass
  // nullptr because they have no fixed caption to compare.
  CheckLayout(&dialog, QStringLiteral("印刷オプション"), 183, 92,
              {{140, nullptr, 15, 15, 40, 13},
               {141, nullptr, 15, 40, 40, 13},
               {159, nullptr, 15, 70, 40, 13},
               {167, nullptr, 130, 55, 40, 13},
               {168, nullptr, 130, 70, 40, 13},
               {1, "OK", 127, 6, 50, 14},
               {2, "ｷｬﾝｾﾙ", 127, 23, 50, 14}});
  QCOMPARE(dialog.pos(), CentredPosition(&dialog));
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  // Both lists are sorted so that the comparison does not depend on the order in which the dialog
  // creates its labels.
  labels.sort();
  QStringList expected{"1ﾍﾟｰｼﾞあたりの行数",
                       "行",
                       "1行あたりの桁数",
                       "桁",
                       "最大印刷ﾍﾟｰｼﾞ数",
                       "ﾍﾟｰｼﾞ",
                       "上部",
                       "左側"};
  expected.sort();
  QCOMPARE(labels, expected);
  QCOMPARE(dialog.findChild<QGroupBox*>()->title(), QStringLiteral("ﾏｰｼﾞﾝ(0.01ｲﾝﾁ単位)"));
}

void PrintOptDlgTest::OpensWithStoredValuesOrDefaults() {
  DialogFixture f;
  {
    // The inner scope destroys this dialog before values are stored, so the second dialog below
    // starts from the settings and not from this one.
    CPrintOptDlg dialog(f.app);
    QCOMPARE(Texts(&dialog), (QStringList{"30", "70", "10", "0", "0"}));
  }
  // Opening the dialog must not write its defaults back.
  QVERIFY(f.IniText().empty());
  // Stored values are shown unchecked: showing them is no change by the user.
  f.app.WriteProfileString("PrintOpt", "Column", "5");
  f.app.WriteProfileString("PrintOpt", "Top", "-3");
  CPrintOptDlg dialog(f.app);
  // Typed in, 5 columns would be replaced by 20 and a top margin of -3 by 0. Read from the
  // settings, both appear as they are.
  QCOMPARE(Texts(&dialog), (QStringList{"30", "5", "10", "-3", "0"}));
  QVERIFY(f.ui.messages.empty());
}

// QTest pairs this table with ChangesAreChecked by its name, so the two must be renamed together.
// A refused text is replaced by the limit: 10 lines, 20 columns, 1 page or margin 0 at the low
// end, 1000 columns at the high end. For lines and columns the low limit is itself refused when
// typed, so 21 columns is the first accepted count.
void PrintOptDlgTest::ChangesAreChecked_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");  // empty: accepted
  QTest::addColumn<QString>("result");
  const QString columns = QStringLiteral("桁数が少なすぎます!!");
  const QString margin = QStringLiteral("０以上の整数で指定してください!!");
  QTest::newRow("20 columns") << 141 << "20" << columns << "20";
  QTest::newRow("21 columns") << 141 << "21" << QString() << "21";
  // Text that is no number counts as too low, not as a separate kind of error.
  QTest::newRow("columns not a number") << 141 << "abc" << columns << "20";
  QTest::newRow("1000 columns") << 141 << "1000" << QString() << "1000";
  QTest::newRow("1001 columns") << 141 << "1001" << QStringLiteral("桁数が大すぎます!!") << "1000";
  // The value does not fit a 32-bit int. It must still be reported as too large and end at 1000,
  // not wrap to some other number.
  QTest::newRow("columns beyond int")
      << 141 << "99999999999" << QStringLiteral("桁数が大すぎます!!") << "1000";
  QTest::newRow("10 lines") << 140 << "10" << QStringLiteral("行数が少なすぎます!!") << "10";
  QTest::newRow("11 lines") << 140 << "11" << QString() << "11";
  QTest::newRow("0 pages") << 159 << "0" << QStringLiteral("ページ数が少なすぎます!!") << "1";
  QTest::newRow("no upper bound") << 159 << "99999" << QString() << "99999";
  QTest::newRow("top below 0") << 167 << "-1" << margin << "0";
  QTest::newRow("top 0") << 167 << "0" << QString() << "0";
  QTest::newRow("left below 0") << 168 << "-20" << margin << "0";
  // An empty margin is accepted and stays empty; it is not filled in with 0.
  QTest::newRow("left empty") << 168 << "" << QString() << "";
}

void PrintOptDlgTest::ChangesAreChecked() {
  QFETCH(int, id);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QFETCH(QString, result);
  DialogFixture f;
  CPrintOptDlg dialog(f.app);
  // A widget that is not visible cannot hold keyboard focus, and the check under test comes when
  // the field is left.
  dialog.show();
  QLineEdit* edit = Control<QLineEdit>(&dialog, id);
  Paste(edit, typed);
  QCOMPARE(edit->text(), typed);  // nothing is checked while the field is typed in
  QVERIFY(f.ui.messages.empty());
  Leave(edit);
  QCOMPARE(edit->text(), result);
  if (message.isEmpty()) {
    QVERIFY(f.ui.messages.empty());
    QCOMPARE(f.ui.beeps, 0);
  } else {
    // Exactly one message is expected. Putting the limit into the edit must not set off a second
    // check, which for "20 columns" would refuse the replacement as well.
    QCOMPARE(f.ui.messages, (std::vector<std::string>{message.toStdString()}));
    QCOMPARE(f.ui.captions, (std::vector<std::string>{"WordProbe"}));
    QCOMPARE(f.ui.beeps, 1);
  }
  QVERIFY(f.IniText().empty());  // nothing is written before OK
}

void PrintOptDlgTest::OkWritesTheTextsInOrderAndCancelNothing() {
  DialogFixture f;
  {
    CPrintOptDlg dialog(f.app);
    dialog.show();
    Paste(Control<QLineEdit>(&dialog, 140), QStringLiteral("40"));
    // The changed line count is still in the edit when Cancel is clicked, and it must be dropped.
    Click(&dialog, 2);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }
  QVERIFY(f.IniText().empty());

  CPrintOptDlg dialog(f.app);
  dialog.show();
  Paste(Control<QLineEdit>(&dialog, 140), QStringLiteral("40"));
  Paste(Control<QLineEdit>(&dialog, 168), QStringLiteral("25"));
  Retype(Control<QLineEdit>(&dialog, 159), QStringLiteral("3"));
  Click(&dialog, 1);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // All five keys are written, not just the edited ones: Column=70 and Top=0 are untouched
  // defaults. The order of the keys is part of the check.
  QCOMPARE(f.IniText(), std::string("[PrintOpt]\nColumn=70\nLine=40\nPage=3\nTop=0\nLeft=25\n"));
}

void PrintOptDlgTest::TypingOverAValueIsNotFought() {
  // "2" alone would be refused; it is only the first key of "25".
  DialogFixture f;
  CPrintOptDlg dialog(f.app);
  dialog.show();
  QLineEdit* lines = Control<QLineEdit>(&dialog, 140);
  // Sent key by key, the edit passes through "2", which is below the limit of 11. A check on each
  // change would replace it before the "5" arrives.
  Retype(lines, QStringLiteral("25"));
  Leave(lines);
  QCOMPARE(lines->text(), QStringLiteral("25"));
  QVERIFY(f.ui.messages.empty());
  Click(&dialog, 1);
  QCOMPARE(f.app.GetProfileString("PrintOpt", "Line"), std::string("25"));
}

void PrintOptDlgTest::OkChecksAFieldNotYetLeft() {
  DialogFixture f;
  CPrintOptDlg dialog(f.app);
  dialog.show();
  QLineEdit* columns = Control<QLineEdit>(&dialog, 141);
  Retype(columns, QStringLiteral("5"));
  // The columns edit has not been left yet, so its check is still due when OK is clicked.
  Click(&dialog, 1);
  QCOMPARE(f.ui.messages, (std::vector<std::string>{"桁数が少なすぎます!!"}));
  QCOMPARE(columns->text(), QStringLiteral("20"));
  QVERIFY(dialog.isVisible());  // the replaced text is shown before anything is stored
  QVERIFY(f.IniText().empty());
  // The second click accepts the 20 that the dialog put in itself, although a typed 20 is refused.
  // Otherwise OK could not close the dialog without another edit.
  Click(&dialog, 1);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(f.app.GetProfileString("PrintOpt", "Column"), std::string("20"));
}

// The moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PrintOptDlgTest)
#include "print_opt_dlg_test.moc"
