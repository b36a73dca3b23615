// The quick-mode dictionary dialog driven through its controls.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "dialog_actions.h"
#include "dialog_fixture.h"
#include "dialogs/dialog_units.h"
#include "dialogs/quick_dlg.h"
#include "engine/settings_names.h"

namespace {

// The fullwidth letters are consecutive in Unicode, so stepping the character from Ａ to Ｚ gives
// the 26 entries in list order.
QStringList LetterEntries() {
  QStringList entries;
  for (char16_t c = u'Ａ'; c <= u'Ｚ'; ++c) entries << QChar(c) + QStringLiteral("で始まる単語");
  return entries;
}

// The default "absent" separates a key that was never written from one stored with an empty value.
// Both cases occur in these tests.
std::string Quick(CNarudicApp& app, std::string_view letter) {
  return app.GetProfileString(section::kQuick, letter, "absent");
}

// A main dictionary in the test folder holding the named files.
void RegisterMain(DialogFixture& f, std::initializer_list<const char*> files,
                  std::string_view pattern = "*.*") {
  // The files are really created, because the recognition works on the names found in the folder.
  for (const char* name : files) f.dir.Write(name, "x\r\n");
  f.app.WriteProfileString(kSlotMain, "Dir", f.dir.Path());
  f.app.WriteProfileString(kSlotMain, "Filename", pattern);
}

}  // namespace

// The tests compare the settings text before and after an action, because this dialog stores some
// changes at once and not on closing. A test of an action that must store nothing takes its copy
// of the text after its own setup.
class QuickDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void LayoutAndOpening();
  void ChoosingALetterShowsItsFilesAndWritesNothing();
  void TypingIsStoredAtOnceAndOutlivesCancel();
  void BrowseStoresTheChosenFileName();
  void RecognitionWritesWhatTheNamesSay();
  void RecognitionStopsAtAnExtensionWithoutALetter();
  void RecognitionWithoutFilesComplains();
};

void QuickDlgTest::LayoutAndOpening() {
  DialogFixture f;
  // The folder name looks like markup. The label must show it literally, which the checks on its
  // text and on Qt::PlainText cover.
  f.app.WriteProfileString(kSlotMain, "Dir", "/dict/<b>/");
  f.app.WriteProfileString(section::kQuick, "a", "NA.*");  // keys compare without case
  const std::string before = f.IniText();
  CQuickDlg dialog(f.app);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Quickモード辞書設定"));
  const DialogUnits units(dialog.font());
  QCOMPARE(dialog.size(), units.Size(249, 128));
  QListWidget* letters = Control<QListWidget>(&dialog, 142);
  QCOMPARE(letters->geometry(), units.Rect(5, 30, 80, 90));
  // As much room below the list as to its left: it does not meet the edge.
  QVERIFY(dialog.height() - (letters->geometry().bottom() + 1) >= letters->geometry().left());
  QCOMPARE(Entries(letters), LetterEntries());
  // Only the position matters here. The rectangle of size 0 serves to convert template units into
  // pixels.
  QCOMPARE(Control<QLabel>(&dialog, 135)->pos(), units.Rect(15, 15, 0, 0).topLeft());
  QCOMPARE(Control<QLabel>(&dialog, 135)->text(), QStringLiteral("Ａで始まる単語"));
  QCOMPARE(Control<QLabel>(&dialog, 157)->pos(), units.Rect(95, 15, 0, 0).topLeft());
  QCOMPARE(Control<QLabel>(&dialog, 157)->text(), QStringLiteral("/dict/<b>/"));
  QCOMPARE(Control<QLabel>(&dialog, 157)->textFormat(), Qt::PlainText);
  QCOMPARE(Control<QLineEdit>(&dialog, 140)->geometry(), units.Rect(100, 40, 95, 13));
  QCOMPARE(Control<QLineEdit>(&dialog, 140)->text(), QStringLiteral("NA.*"));
  for (auto [id, text, y] : {std::tuple{138, "参照", 40}, std::tuple{188, "自動認識", 60}}) {
    QCOMPARE(Control<QPushButton>(&dialog, id)->geometry(), units.Rect(205, y, 40, 14));
    QCOMPARE(Control<QPushButton>(&dialog, id)->text(), QString::fromUtf8(text));
  }
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    // Leaves out the labels that have an object name, so that only the fixed texts remain. These
    // are compared unsorted, so the order in which the dialog creates them counts.
    if (label->objectName().isEmpty()) labels << label->text();
  }
  QCOMPARE(labels,
           (QStringList{"設定する「見出し」", "辞書の存在するﾃﾞｨﾚｸﾄﾘ", "使用する辞書ﾌｧｲﾙ",
                        "AからZまでの各文字で始まる見出し語を含む辞書ﾌｧｲﾙを登録します。ﾌｧｲﾙ名"
                        "にはﾜｲﾙﾄﾞｶｰﾄﾞが使えます。"}));
  // Showing the value stored under "a" must not write it again under "A".
  QCOMPARE(f.IniText(), before);
}

void QuickDlgTest::ChoosingALetterShowsItsFilesAndWritesNothing() {
  DialogFixture f;
  f.app.WriteProfileString(section::kQuick, "C", "NC.*");
  const std::string before = f.IniText();
  CQuickDlg dialog(f.app);
  dialog.show();
  QListWidget* letters = Control<QListWidget>(&dialog, 142);
  DoubleClick(letters, QStringLiteral("Ｃで始まる単語"));
  QCOMPARE(Control<QLabel>(&dialog, 135)->text(), QStringLiteral("Ｃで始まる単語"));
  QCOMPARE(Control<QLineEdit>(&dialog, 140)->text(), QStringLiteral("NC.*"));
  // Z has no stored value, so the edit must be emptied and not keep NC.* from the letter before.
  DoubleClick(letters, QStringLiteral("Ｚで始まる単語"));
  QCOMPARE(Control<QLineEdit>(&dialog, 140)->text(), QString());
  Click(&dialog, 2);
  // Filling the edit from the settings changes its text too. If that counted as typing, an empty
  // value for Z would now be stored.
  QCOMPARE(f.IniText(), before);
  QVERIFY(f.ui.messages.empty());
}

void QuickDlgTest::TypingIsStoredAtOnceAndOutlivesCancel() {
  DialogFixture f;
  CQuickDlg dialog(f.app);
  dialog.show();
  DoubleClick(Control<QListWidget>(&dialog, 142), QStringLiteral("Ｂで始まる単語"));
  QLineEdit* files = Control<QLineEdit>(&dialog, 140);
  Type(files, QStringLiteral("N"));
  // One key is enough to store the value; neither leaving the field nor OK is needed.
  QCOMPARE(Quick(f.app, "B"), std::string("N"));
  Type(files, QStringLiteral("B.*"));
  QCOMPARE(Quick(f.app, "B"), std::string("NB.*"));
  files->selectAll();
  // The whole selection goes with one key, so the stored value changes from "NB.*" straight to
  // empty.
  QTest::keyClick(files, Qt::Key_Delete);
  QCOMPARE(Quick(f.app, "B"), std::string());  // an emptied edit is stored too
  Type(files, QStringLiteral("辞書B"));
  Click(&dialog, 2);
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  // The settings hold the text in Shift_JIS, two bytes for each kanji. The literal is split before
  // the B because B is a hex digit and would otherwise become part of the \x91 escape.
  QCOMPARE(Quick(f.app, "B"), std::string("\x8e\xab\x8f\x91"
                                          "B"));  // 辞書B
  // Only the chosen letter is written, so A, which was current when the dialog opened, has no key.
  QCOMPARE(Quick(f.app, "A"), std::string("absent"));
}

void QuickDlgTest::BrowseStoresTheChosenFileName() {
  DialogFixture f;
  // No files are registered, only the pattern, which the file dialog is expected to offer as its
  // initial name.
  RegisterMain(f, {}, "NARU5*.*");
  const std::string chosen = f.dir.Write("other.dic", "x\r\n");
  CQuickDlg dialog(f.app);
  dialog.show();
  DoubleClick(Control<QListWidget>(&dialog, 142), QStringLiteral("Ｄで始まる単語"));
  QString initialName;
  QStringList types;
  // The handler must be in place before the click on 138, since the file dialog is modal. It uses
  // the inner widgets of Qt's own file dialog, which a native dialog would not have.
  WhenModal([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    if (files == nullptr) qFatal("no file dialog");
    initialName = files->findChild<QLineEdit*>("fileNameEdit")->text();
    types = files->nameFilters();
    files->selectFile(QString::fromStdString(chosen));
    files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
  });
  Click(&dialog, 138);
  QCOMPARE(initialName, QStringLiteral("NARU5*.*"));
  QCOMPARE(types, QStringList{"*.* (*)"});
  // Only the file name is kept, without the folder, although the full path was selected.
  QCOMPARE(Control<QLineEdit>(&dialog, 140)->text(), QStringLiteral("other.dic"));
  QCOMPARE(Quick(f.app, "D"), std::string("other.dic"));

  // Cancelling the file dialog changes nothing.
  WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  Click(&dialog, 138);
  QCOMPARE(Quick(f.app, "D"), std::string("other.dic"));
}

void QuickDlgTest::RecognitionWritesWhatTheNamesSay() {
  DialogFixture f;
  // The names cover the different ways to mark a letter. DB.A-C stands for A, B and C. A character
  // after the letter in the extension, as in N5.E1 and N5.F-1, gives a wildcard such as N5.E*.
  // n5.g and n5h.txt keep their lower case. D1.TXT and D2.TXT compete for D, and D2.TXT is stored.
  // X.DIC marks no letter, so X stays absent.
  RegisterMain(f, {"D1.TXT", "D2.TXT", "DA.TXT", "DB.A-C", "N5.E1", "N5.F-1", "n5.g", "N51.TXT",
                   "n5h.txt", "X.DIC"});
  // No file names Z, so its value must survive; the recognition does not clear letters it finds
  // nothing for.
  f.app.WriteProfileString(section::kQuick, "Z", "kept");
  CQuickDlg dialog(f.app);
  dialog.show();
  QListWidget* letters = Control<QListWidget>(&dialog, 142);
  // B is chosen first so that the recognition changes the value of the letter on show.
  DoubleClick(letters, QStringLiteral("Ｂで始まる単語"));
  Click(&dialog, 188);

  const std::pair<const char*, const char*> expected[] = {
      {"A", "DB.A-C"}, {"B", "DB.A-C"}, {"C", "DB.A-C"}, {"D", "D2.TXT"},
      {"E", "N5.E*"},  {"F", "N5.F*"},  {"G", "n5.g"},   {"H", "n5h.txt"},
      {"Z", "kept"},   {"X", "absent"}, {"I", "absent"},
  };
  for (const auto& [letter, pattern] : expected)
    QCOMPARE(Quick(f.app, letter), std::string(pattern));
  QVERIFY(f.ui.messages.empty());
  // The letters are back, none chosen; the current letter stays B.
  QCOMPARE(Entries(letters), LetterEntries());
  QVERIFY(letters->selectedItems().isEmpty());
  QCOMPARE(Control<QLabel>(&dialog, 135)->text(), QStringLiteral("Ｂで始まる単語"));
  // The edit was empty when B was chosen, so this text shows that it was read again after the
  // recognition.
  QCOMPARE(Control<QLineEdit>(&dialog, 140)->text(), QStringLiteral("DB.A-C"));
}

void QuickDlgTest::RecognitionStopsAtAnExtensionWithoutALetter() {
  DialogFixture f;
  // Without the stop at N.001, N.A would be stored for A.
  RegisterMain(f, {"N.001", "N.A", "other.B"}, "N.*");
  const std::string before = f.IniText();
  CQuickDlg dialog(f.app);
  dialog.show();
  QListWidget* letters = Control<QListWidget>(&dialog, 142);
  // A letter is selected first, so that the empty selection after the click proves something.
  DoubleClick(letters, QStringLiteral("Ａで始まる単語"));
  Click(&dialog, 188);
  QVERIFY(letters->selectedItems().isEmpty());  // the recognition ran
  QCOMPARE(f.IniText(), before);  // N.001 comes first and ends it; other.B is not listed
  QVERIFY(f.ui.messages.empty());
}

void QuickDlgTest::RecognitionWithoutFilesComplains() {
  // Covers a registered folder in which no name fits the pattern, and no main dictionary at all.
  // Both must end in the same single message.
  for (const bool registered : {true, false}) {
    DialogFixture f;
    if (registered) RegisterMain(f, {"other.A"}, "DICT*.*");
    const std::string before = f.IniText();
    CQuickDlg dialog(f.app);
    dialog.show();
    Click(&dialog, 188);
    QCOMPARE(f.ui.beeps, 1);
    QCOMPARE(f.ui.messages, (std::vector<std::string>{"ファイルがみつかりませんでした(ｰｰ;)"}));
    QCOMPARE(f.ui.captions, (std::vector<std::string>{"WordProbe"}));
    // The list must hold its letters again after the failure too, not just after a successful
    // recognition.
    QCOMPARE(Entries(Control<QListWidget>(&dialog, 142)), LetterEntries());
    QCOMPARE(f.IniText(), before);
  }
}

QTEST_MAIN(QuickDlgTest)
#include "quick_dlg_test.moc"
