// The file registration dialog driven through its controls, on folders of its own.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/dialog_units.h"
#include "dialogs/file_reg_dlg.h"
#include "engine/settings_names.h"

namespace {

// dic/
//   NARU-HOI.DAT  NARU-HOI.txt  NARU5A  NARU5B.DIC  OTHER.TXT  .hidden
//   Sub/  inner/  .secret/
//   Sub/NARU5Z.TXT
struct Tree {
  // Members are initialised in the order they are declared, so the fixture must stay ahead of dic,
  // which reads its folder. dic ends in '/', and the tests count on that when they append "Sub/"
  // or compare it with the directory edit.
  DialogFixture f;
  std::string dic = f.dir.Path() + "dic/";

  Tree() {
    // mkpath also makes missing parents, so dic/ itself needs no entry.
    for (const char* folder : {"dic/Sub", "dic/inner", "dic/.secret"}) {
      QDir().mkpath(QString::fromStdString(f.dir.Path() + folder));
    }
    // NARU5A has no extension and .hidden starts with a dot, so the listings show how "*.*" and
    // hidden names are treated. The mix of upper and lower case serves the checks on case.
    for (const char* name : {"NARU-HOI.DAT", "NARU-HOI.txt", "NARU5A", "NARU5B.DIC", "OTHER.TXT",
                             ".hidden", "Sub/NARU5Z.TXT"}) {
      f.dir.Write(std::string("dic/") + name, "line\r\n");
    }
  }
};

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Reads an edit by its control number. In this dialog 122 is the file pattern and 126 the
// directory; 121 is the slot's label, 123 the directory list, 124 the roots, 125 the files, 1 is
// OK and 2 cancels.
QString EditText(QWidget* dialog, int id) {
  return Control<QLineEdit>(dialog, id)->text();
}
QStringList Listed(QWidget* dialog, int id) {
  return Entries(Control<QListWidget>(dialog, id));
}

}  // namespace

// Each test builds a fixture of its own, so none depends on what another stored or on the order of
// the slots. The fixture is built before the dialog and outlives it, since the dialog is given its
// application object.
class FileRegDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void LayoutFollowsTheTemplate();
  void ProposesEachSlotsPattern_data();
  void ProposesEachSlotsPattern();
  void OpensWithTheStoredRegistration();
  void StartsInTheWorkingDirectoryWithoutOne();
  void GoesDownAndUp();
  void MovesStartFromATypedDirectory();
  void ChangesRoots();
  void PatternEditRefillsTheFiles();
  void FileDoubleClickTakesItsName();
  void OkStoresTheSlot();
  void WarnsWhenNoFileMatches();
  void RefusesTextsWithoutCp932Form();
};

void FileRegDlgTest::LayoutFollowsTheTemplate() {
  Tree t;
  CFileRegDlg dialog(t.f.app, std::string(kSlotMain), t.dic);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("ファイル登録"));
  // Expected positions are in dialog units and are scaled by the dialog's own font, so the numbers
  // hold whatever font the machine has.
  const DialogUnits units(dialog.font());
  QCOMPARE(dialog.size(), units.Size(249, 153));
  struct Case {
    int id;
    int x, y, w, h;
  };
  for (const Case& c :
       {Case{1, 195, 5, 50, 14}, Case{2, 195, 20, 50, 14}, Case{121, 65, 5, 100, 8},
        Case{122, 45, 20, 135, 13}, Case{123, 5, 50, 90, 100}, Case{126, 105, 50, 140, 13},
        Case{124, 100, 80, 48, 70}, Case{125, 155, 80, 90, 70}}) {
    QCOMPARE(Control<QWidget>(&dialog, c.id)->geometry(), units.Rect(c.x, c.y, c.w, c.h));
  }
  QCOMPARE(Control<QPushButton>(&dialog, 1)->text(), QStringLiteral("OK"));
  QCOMPARE(Control<QPushButton>(&dialog, 2)->text(), QStringLiteral("ｷｬﾝｾﾙ"));
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    // The fixed captions have no object name, while the slot's label, 121, has one and is left
    // out. The comparison also fixes the order of the captions.
    if (label->objectName().isEmpty()) labels << label->text();
  }
  QCOMPARE(labels, (QStringList{"登録対象ﾃﾞｰﾀ:", "ﾌｧｲﾙ名", "ﾃﾞｨﾚｸﾄﾘ一覧", "選択されたﾃﾞｨﾚｸﾄﾘ",
                                "ﾄﾞﾗｲﾌﾞ一覧", "ﾌｧｲﾙ一覧(参考)"}));
}

void FileRegDlgTest::ProposesEachSlotsPattern_data() {
  QTest::addColumn<QByteArray>("section");
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QStringList>("files");
  const auto row = [](std::string_view section, const char* pattern, const QString& label,
                      const QStringList& files) {
    QTest::newRow(label.toUtf8().constData()) << QByteArray(section.data(), section.size())
                                              << QString::fromUtf8(pattern) << label << files;
  };
  // What "*.*" lists: NARU5A although it has no dot, but not .hidden.
  const QStringList all{"NARU-HOI.DAT", "NARU-HOI.txt", "NARU5A", "NARU5B.DIC", "OTHER.TXT"};
  row(kSlotMain, "NARU5*.*", "NARU電子辞書", {"NARU5A", "NARU5B.DIC"});
  row(kSlotSupplement, "NARU-HOI.*", "補遺", {"NARU-HOI.DAT", "NARU-HOI.txt"});
  row(kSlotTechnical, "NARTEC5*.*", "専門辞書", {});
  row(kSlotAbbreviations, "NARU略語.*", "略語辞書", {});
  row(kSlotProperNames, "NARU固名.*", "固有名辞書", {});
  row(kSlotCorpus, "NARU-BIL*.*", "ﾊﾞｲﾘﾝｶﾞﾙ･ｺｰﾊﾟｽ", {});
  row(kSlotSpare2, "*.*", "予備2", all);
  // An empty pattern lists nothing, not everything.
  row(kSlotOther, "", "対象ファイル群", {});
  // A section the dialog does not know is treated like kSlotOther. Its label column only names the
  // row, as a second row with the same name could not be told apart; the test expects the general
  // label instead.
  row("Unknown", "", "Unknown", {});
}

void FileRegDlgTest::ProposesEachSlotsPattern() {
  QFETCH(QByteArray, section);
  QFETCH(QString, pattern);
  QFETCH(QString, label);
  QFETCH(QStringList, files);
  Tree t;
  CFileRegDlg dialog(t.f.app, section.toStdString(), t.dic);
  QCOMPARE(EditText(&dialog, 122), pattern);
  QCOMPARE(Control<QLabel>(&dialog, 121)->text(),
           label == "Unknown" ? QStringLiteral("対象ファイル群") : label);
  QCOMPARE(EditText(&dialog, 126), Q(t.dic));
  QCOMPARE(Listed(&dialog, 125), files);
  // Parent first, then the folders without regard to case: by byte value "Sub" would come before
  // "inner". .secret is left out.
  QCOMPARE(Listed(&dialog, 123), (QStringList{"[..]", "[inner]", "[Sub]"}));
  QCOMPARE(Listed(&dialog, 124), (QStringList{"[-/-]", "[-~-]"}));
}

void FileRegDlgTest::OpensWithTheStoredRegistration() {
  Tree t;
  // The stored directory wins over the starting one, and keeps its case.
  t.f.app.WriteProfileString(kSlotSupplement, "Dir", t.dic + "Sub/");
  // The lower-case pattern finds NARU5Z.TXT, so matching ignores case while the edit keeps the
  // text as stored.
  t.f.app.WriteProfileString(kSlotSupplement, "Filename", "naru5z.*");
  CFileRegDlg dialog(t.f.app, std::string(kSlotSupplement), t.f.dir.Path());
  QCOMPARE(EditText(&dialog, 126), Q(t.dic + "Sub/"));
  QCOMPARE(EditText(&dialog, 122), QStringLiteral("naru5z.*"));
  QCOMPARE(Listed(&dialog, 125), QStringList{"NARU5Z.TXT"});
  QCOMPARE(Listed(&dialog, 123), QStringList{"[..]"});
}

void FileRegDlgTest::StartsInTheWorkingDirectoryWithoutOne() {
  DialogFixture f;
  CFileRegDlg dialog(f.app, std::string(kSlotMain));
  QCOMPARE(EditText(&dialog, 126), Q(WorkingDirectory()) + "/");
}

void FileRegDlgTest::GoesDownAndUp() {
  Tree t;
  // Moving about in the dialog must leave the process's own working directory alone; the last
  // check compares with this.
  const std::string cwd = WorkingDirectory();
  CFileRegDlg dialog(t.f.app, std::string(kSlotMain), t.dic);
  dialog.show();
  QListWidget* directories = Control<QListWidget>(&dialog, 123);
  DoubleClick(directories, "[Sub]");
  QCOMPARE(EditText(&dialog, 126), Q(t.dic + "Sub/"));
  QCOMPARE(Entries(directories), QStringList{"[..]"});
  QCOMPARE(Listed(&dialog, 125), QStringList{"NARU5Z.TXT"});
  QCOMPARE(Listed(&dialog, 124), (QStringList{"[-/-]", "[-~-]"}));
  DoubleClick(directories, "[..]");
  QCOMPARE(EditText(&dialog, 126), Q(t.dic));
  QCOMPARE(Listed(&dialog, 125), (QStringList{"NARU5A", "NARU5B.DIC"}));
  DoubleClick(directories, "[..]");
  QCOMPARE(EditText(&dialog, 126), Q(t.f.dir.Path()));
  QCOMPARE(WorkingDirectory(), cwd);
}

void FileRegDlgTest::MovesStartFromATypedDirectory() {
  Tree t;
  CFileRegDlg dialog(t.f.app, std::string(kSlotMain), t.f.dir.Path());
  dialog.show();
  // The list still shows the starting folder's entries; the move starts from the typed text.
  QLineEdit* dirEdit = Control<QLineEdit>(&dialog, 126);
  // From dic/Sub, "[..]" leads to dic/. A move from the listed folder would end one level above
  // the fixture's folder instead.
  dirEdit->setText(Q(t.dic + "Sub"));
  DoubleClick(Control<QListWidget>(&dialog, 123), "[..]");
  QCOMPARE(dirEdit->text(), Q(t.dic));
  dirEdit->setText(Q(t.dic.substr(0, t.dic.size() - 1)));  // without its final '/'
  // The last move filled the list from dic/, so "[Sub]" is there to click. The missing '/' has to
  // be supplied, or the result would read "dicSub/".
  DoubleClick(Control<QListWidget>(&dialog, 123), "[Sub]");
  QCOMPARE(dirEdit->text(), Q(t.dic + "Sub/"));
}

void FileRegDlgTest::ChangesRoots() {
  Tree t;
  const QByteArray oldHome = qgetenv("HOME");
  // "[-~-]" stands for HOME, pointed here at dic/ so that the expected entries are known. The
  // variable belongs to the whole process, hence the old value is put back at the end.
  qputenv("HOME", QByteArray::fromStdString(t.dic.substr(0, t.dic.size() - 1)));
  CFileRegDlg dialog(t.f.app, std::string(kSlotMain), t.f.dir.Path());
  dialog.show();
  QListWidget* drives = Control<QListWidget>(&dialog, 124);
  QLineEdit* dirEdit = Control<QLineEdit>(&dialog, 126);
  DoubleClick(drives, "[-~-]");
  QCOMPARE(dirEdit->text(), Q(t.dic));  // the home directory, one '/' at its end
  QCOMPARE(Listed(&dialog, 123), (QStringList{"[..]", "[inner]", "[Sub]"}));
  DoubleClick(Control<QListWidget>(&dialog, 123), "[Sub]");
  DoubleClick(drives, "[-~-]");  // already on that root: only the lists are filled again
  QCOMPARE(dirEdit->text(), Q(t.dic + "Sub/"));
  DoubleClick(drives, "[-/-]");
  QCOMPARE(dirEdit->text(), QStringLiteral("/"));
  // The root has no parent to offer. Its other entries differ between machines, so only "[tmp]" is
  // looked for.
  QVERIFY(!Listed(&dialog, 123).contains("[..]"));
  QVERIFY(Listed(&dialog, 123).contains("[tmp]"));
  // Coming from another root, it opens the home directory itself, not the dic/Sub visited before.
  DoubleClick(drives, "[-~-]");
  QCOMPARE(dirEdit->text(), Q(t.dic));
  qputenv("HOME", oldHome);
}

void FileRegDlgTest::PatternEditRefillsTheFiles() {
  Tree t;
  CFileRegDlg dialog(t.f.app, std::string(kSlotOther), t.dic);
  dialog.show();
  QLineEdit* pattern = Control<QLineEdit>(&dialog, 122);
  // kSlotOther proposes no pattern, so the list starts empty.
  QCOMPARE(Listed(&dialog, 125), QStringList());
  Type(pattern, "*.txt");
  QCOMPARE(Listed(&dialog, 125), (QStringList{"NARU-HOI.txt", "OTHER.TXT"}));
  Type(pattern, "x");
  QCOMPARE(Listed(&dialog, 125), QStringList());
  // The change takes the typed directory along.
  Control<QLineEdit>(&dialog, 126)->setText(Q(t.dic + "Sub/"));
  pattern->clear();
  Type(pattern, "*");
  QCOMPARE(Listed(&dialog, 125), QStringList{"NARU5Z.TXT"});
}

void FileRegDlgTest::FileDoubleClickTakesItsName() {
  Tree t;
  CFileRegDlg dialog(t.f.app, std::string(kSlotSpare1), t.dic);
  dialog.show();
  // A directory typed since the lists were filled goes back to the listed one.
  Control<QLineEdit>(&dialog, 126)->setText(QStringLiteral("/typed/"));
  DoubleClick(Control<QListWidget>(&dialog, 125), "NARU5B.DIC");
  QCOMPARE(EditText(&dialog, 122), QStringLiteral("NARU5B.DIC"));
  QCOMPARE(EditText(&dialog, 126), Q(t.dic));
  // The name has become the pattern, so the list is down to that one file.
  QCOMPARE(Listed(&dialog, 125), QStringList{"NARU5B.DIC"});
}

void FileRegDlgTest::OkStoresTheSlot() {
  Tree t;
  CFileRegDlg dialog(t.f.app, std::string(kSlotAbbreviations), t.dic);
  dialog.show();
  QLineEdit* pattern = Control<QLineEdit>(&dialog, 122);
  pattern->clear();
  Type(pattern, "naru5*");
  QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QVERIFY(t.f.ui.messages.empty());
  QCOMPARE(t.f.app.GetProfileString(kSlotAbbreviations, "Dir"), t.dic);
  QCOMPARE(t.f.app.GetProfileString(kSlotAbbreviations, "Filename"), std::string("naru5*"));
  // Dir first, then Filename.
  QCOMPARE(t.f.IniText(), "[\x97\xaa\x8c\xea\x8e\xab\x8f\x91]\nDir=" + t.dic +  // [略語辞書]
                              "\nFilename=naru5*\n");
}

void FileRegDlgTest::WarnsWhenNoFileMatches() {
  // Cancel goes back to the dialog with nothing stored, Ok stores the pattern although it matches
  // nothing. Each answer gets a new tree, so the settings start empty both times.
  for (MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::Ok}) {
    Tree t;
    t.f.ui.answer = answer;
    CFileRegDlg dialog(t.f.app, std::string(kSlotTechnical), t.dic);
    dialog.show();
    QCOMPARE(Listed(&dialog, 125), QStringList());
    QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);
    QCOMPARE(t.f.ui.beeps, 1);
    QCOMPARE(t.f.ui.messages, (std::vector<std::string>{"ファイルがありまへんで(-_-ﾒ)"}));
    QCOMPARE(t.f.ui.captions, (std::vector<std::string>{"作者からのお知らせ"}));
    if (answer == MsgAnswer::Cancel) {
      QVERIFY(dialog.isVisible());
      QCOMPARE(dialog.focusWidget(), Control<QLineEdit>(&dialog, 122));
      QVERIFY(t.f.IniText().empty());
    } else {
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
      QCOMPARE(t.f.app.GetProfileString(kSlotTechnical, "Dir"), t.dic);
      QCOMPARE(t.f.app.GetProfileString(kSlotTechnical, "Filename"), std::string("NARTEC5*.*"));
    }
  }
}

void FileRegDlgTest::RefusesTextsWithoutCp932Form() {
  for (int id : {126, 122}) {
    Tree t;
    CFileRegDlg dialog(t.f.app, std::string(kSlotMain), t.dic);
    dialog.show();
    QLineEdit* edit = Control<QLineEdit>(&dialog, id);
    // This Hangul syllable has no code in page 932.
    Type(edit, QStringLiteral("한"));
    if (id == 122) QCOMPARE(Listed(&dialog, 125), QStringList());  // nothing matches such a name
    QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // With 122 the file list is empty as well, yet there is just one message: the text check comes
    // first and keeps the no-match question from appearing.
    QCOMPARE(t.f.ui.messages.size(), size_t(1));
    QVERIFY(QString::fromStdString(t.f.ui.messages[0]).contains(QStringLiteral("コードページ932")));
    QCOMPARE(dialog.focusWidget(), edit);
    QVERIFY(t.f.IniText().empty());
  }
}

QTEST_MAIN(FileRegDlgTest)
#include "file_reg_dlg_test.moc"
