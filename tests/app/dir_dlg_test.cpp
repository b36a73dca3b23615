// The directory selection dialog, and the moves through the file system that it
// shares with the registration dialog.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/dialog_units.h"
#include "dialogs/dir_browse.h"
#include "dialogs/dir_dlg.h"

namespace {

// Reads the bytes as UTF-8, so it suits the plain paths used here but not names in code page 932.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Sets $HOME for the life of the object.
class ScopedHome {
 public:
  // The old value is saved in the initialiser, which runs before the body replaces it.
  explicit ScopedHome(const QByteArray& home) : m_old(qgetenv("HOME")) { qputenv("HOME", home); }
  ~ScopedHome() { qputenv("HOME", m_old); }

 private:
  QByteArray m_old;
};

}  // namespace

class DirDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void DirectoryPartStopsAtTheLastSlash();
  void EnterDirectoryGoesUpAndDown();
  void ChangeDriveMovesBetweenRoots();
  void StartingDirectoryIsAbsolute();
  void LayoutFollowsTheTemplate();
  void ListsTheDirectoryHandedIn();
  void FallsBackToTheWorkingDirectory();
  void MovesIgnoreATypedText();
  void OkHandsBackTheEditsText();
  void RefusesATextWithoutCp932Form();
  void LongNamesScrollSideways();
};

// The part keeps its final slash, so a file name can be put straight behind it; a text with no
// slash has no directory part.
void DirDlgTest::DirectoryPartStopsAtTheLastSlash() {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/u/NARU5A.DIC", "/home/u/"},
      {"/home/u/", "/home/u/"},
      {"/", "/"},
      {"NARU5A", ""},
      {"", ""},
      {"/d/\x95\x5c/x", "/d/\x95\x5c/"},  // /d/表/x: a trail byte 0x5C is no separator
  };
  for (const auto& [path, part] : cases) QCOMPARE(DirectoryPart(path), part);
}

// The entry loses just its outermost brackets, so "[a]b]" names the directory a]b. A directory
// text without its final slash means the same as one with it, results end in a slash, and going up
// from the root stays there.
void DirDlgTest::EnterDirectoryGoesUpAndDown() {
  struct Case {
    std::string dir, entry, result;
  };
  const Case cases[] = {
      {"/naru/dic/", "[..]", "/naru/"},
      {"/naru/", "[..]", "/"},
      {"/", "[..]", "/"},
      {"/naru/dic", "[..]", "/naru/"},  // typed without its final '/'
      {"/naru/", "[Dic]", "/naru/Dic/"},
      {"/naru", "[Dic]", "/naru/Dic/"},
      {"/", "[tmp]", "/tmp/"},
      {"/naru/", "[\x8e\xab\x8f\x91]", "/naru/\x8e\xab\x8f\x91/"},  // [辞書]
      {"/naru/", "[a]b]", "/naru/a]b/"},
  };
  for (const Case& c : cases) QCOMPARE(EnterDirectory(c.dir, c.entry), c.result);
}

void DirDlgTest::ChangeDriveMovesBetweenRoots() {
  TempDir home;
  // Built after the temporary folder and so destroyed before it: HOME is put back while the folder
  // still exists. The doubled slash must not show up in the home text.
  ScopedHome scoped(QByteArray::fromStdString(home.Path() + "/"));  // a '/' too many
  QCOMPARE(HomeDirectoryText(), home.Path());
  QCOMPARE(DriveCurrentDirectory('~'), home.Path());
  QCOMPARE(DriveCurrentDirectory('/'), std::string("/"));
  struct Case {
    std::string dir, entry, result;
  };
  // The home entry leads to the home directory from outside it, but leaves a directory already
  // below it unchanged. The dic folder is not created, so the choice must work on the texts alone.
  // The root entry answers "/" from every row that uses it, even from a relative text.
  const Case cases[] = {
      {"/usr/share/", "[-/-]", "/"},  // the root itself, wherever the list stands
      {"/", "[-/-]", "/"},
      {"/usr/share/", "[-~-]", home.Path()},
      {home.Path() + "dic/", "[-~-]", home.Path() + "dic/"},
      {home.Path() + "dic/", "[-/-]", "/"},
      {"relative/", "[-/-]", "/"},
  };
  for (const Case& c : cases) QCOMPARE(ChangeDrive(c.dir, c.entry), c.result);
}

// An existing directory comes back with exactly one final slash, whether or not it was given with
// one. A missing one gives an empty string, which tells the caller to fall back. A relative text
// is set behind the current directory and not tidied, so the "." stays in it.
void DirDlgTest::StartingDirectoryIsAbsolute() {
  TempDir dir;
  QVERIFY(QDir().mkpath(Q(dir.Path() + "dic")));
  QCOMPARE(StartingDirectory(dir.Path() + "dic"), dir.Path() + "dic/");
  QCOMPARE(StartingDirectory(dir.Path() + "dic/"), dir.Path() + "dic/");
  QCOMPARE(StartingDirectory(dir.Path() + "gone/"), std::string());
  QCOMPARE(StartingDirectory(""), std::string());
  QCOMPARE(StartingDirectory("."), CurrentDirectoryText() + "./");
}

void DirDlgTest::LayoutFollowsTheTemplate() {
  DialogFixture f;
  CDirDlg dialog(f.app, f.dir.Path());
  QCOMPARE(dialog.windowTitle(), QStringLiteral("ディレクトリ選択"));
  const DialogUnits units(dialog.font());
  QCOMPARE(dialog.size(), units.Size(235, 128));
  struct Case {
    int id;
    int x, y, w, h;
  };
  for (const Case& c :
       {Case{1, 180, 5, 50, 14}, Case{2, 180, 20, 50, 14}, Case{200, 10, 15, 165, 13},
        Case{201, 10, 45, 45, 80}, Case{143, 65, 45, 85, 80}, Case{140, 155, 45, 75, 80}}) {
    // 200 is the edit, 201 the drive list, 143 the directories and 140 the files.
    QCOMPARE(Control<QWidget>(&dialog, c.id)->geometry(), units.Rect(c.x, c.y, c.w, c.h));
  }
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  // The order counts too: findChildren lists the labels as they stand among the dialog's children.
  QCOMPARE(labels, (QStringList{"選択されたﾃﾞｨﾚｸﾄﾘ", "ﾄﾞﾗｲﾌﾞ", "ﾃﾞｨﾚｸﾄﾘ", "ﾌｧｲﾙ一覧(参考)"}));
  // Centred on the screen.
  const QRect screen = dialog.screen()->geometry();
  QCOMPARE(dialog.pos(),
           QPoint((screen.width() - dialog.width()) / 2, (screen.height() - dialog.height()) / 2));
}

// Directories appear in brackets with the way up first, files without. Sorting ignores case: by
// byte value B.IDX would come before a.txt.
void DirDlgTest::ListsTheDirectoryHandedIn() {
  DialogFixture f;
  QVERIFY(QDir().mkpath(Q(f.dir.Path() + "Index")));
  f.dir.Write("a.txt", "");
  f.dir.Write("B.IDX", "");
  CDirDlg dialog(f.app, f.dir.Path());
  QCOMPARE(Control<QLineEdit>(&dialog, 200)->text(), Q(f.dir.Path()));
  QCOMPARE(Entries(Control<QListWidget>(&dialog, 201)), (QStringList{"[-/-]", "[-~-]"}));
  QCOMPARE(Entries(Control<QListWidget>(&dialog, 143)), (QStringList{"[..]", "[Index]"}));
  QCOMPARE(Entries(Control<QListWidget>(&dialog, 140)), (QStringList{"a.txt", "B.IDX"}));
}

void DirDlgTest::FallsBackToTheWorkingDirectory() {
  DialogFixture f;
  const QString cwd = Q(WorkingDirectory()) + "/";
  // A directory that does not exist and no directory at all must end the same way, with the
  // working directory in the edit and both drives still listed.
  for (const std::string& handedIn : {f.dir.Path() + "missing/", std::string()}) {
    CDirDlg dialog(f.app, handedIn);
    QCOMPARE(Control<QLineEdit>(&dialog, 200)->text(), cwd);
    QCOMPARE(Entries(Control<QListWidget>(&dialog, 201)), (QStringList{"[-/-]", "[-~-]"}));
  }
}

// Moves start from the directory the lists show, not from the edit: after "/typed/" was entered,
// opening [one] still leads below the starting folder and overwrites the typed text. Going down
// into [two] and up again must return to the same place.
void DirDlgTest::MovesIgnoreATypedText() {
  DialogFixture f;
  QVERIFY(QDir().mkpath(Q(f.dir.Path() + "one/two")));
  const std::string cwd = WorkingDirectory();
  CDirDlg dialog(f.app, f.dir.Path());
  dialog.show();
  QLineEdit* edit = Control<QLineEdit>(&dialog, 200);
  edit->setText(QStringLiteral("/typed/"));
  DoubleClick(Control<QListWidget>(&dialog, 143), "[one]");
  QCOMPARE(edit->text(), Q(f.dir.Path() + "one/"));
  DoubleClick(Control<QListWidget>(&dialog, 143), "[two]");
  DoubleClick(Control<QListWidget>(&dialog, 143), "[..]");
  QCOMPARE(edit->text(), Q(f.dir.Path() + "one/"));
  TempDir home;
  // HOME changes while the dialog is already open, so the home entry has to look it up at the
  // moment of the double-click.
  ScopedHome scoped(QByteArray::fromStdString(home.Path()));
  edit->setText(QStringLiteral("/typed/"));
  DoubleClick(Control<QListWidget>(&dialog, 201), "[-~-]");
  QCOMPARE(edit->text(), Q(home.Path()));
  DoubleClick(Control<QListWidget>(&dialog, 201), "[-/-]");
  QCOMPARE(edit->text(), QStringLiteral("/"));
  // Browsing must leave the process's working directory alone, since relative paths elsewhere
  // depend on it.
  QCOMPARE(WorkingDirectory(), cwd);
}

// WhenModal comes before each RunDirDialog, which blocks until its dialog is closed. OK returns
// the edit's text converted to code page 932, two bytes for each kanji. Button 2 returns nullopt,
// so a caller can tell a cancelled dialog from any text, and the typed text is dropped.
void DirDlgTest::OkHandsBackTheEditsText() {
  DialogFixture f;
  WhenModal([](QWidget* dialog) {
    Control<QLineEdit>(dialog, 200)->setText(QStringLiteral("/index/辞書/"));
    QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
  });
  QCOMPARE(RunDirDialog(nullptr, f.app, f.dir.Path()),
           std::optional<std::string>("/index/\x8e\xab\x8f\x91/"));  // /index/辞書/
  WhenModal([](QWidget* dialog) {
    Control<QLineEdit>(dialog, 200)->setText(QStringLiteral("/elsewhere/"));
    QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
  });
  QCOMPARE(RunDirDialog(nullptr, f.app, f.dir.Path()), std::nullopt);
}

// The Hangul character has no code in code page 932, so OK cannot convert the text. It must beep,
// show one message and stay open, and DirText must still give the directory handed in.
void DirDlgTest::RefusesATextWithoutCp932Form() {
  DialogFixture f;
  CDirDlg dialog(f.app, f.dir.Path());
  dialog.show();
  Control<QLineEdit>(&dialog, 200)->setText(QStringLiteral("/한/"));
  QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);
  QVERIFY(dialog.isVisible());
  QCOMPARE(f.ui.beeps, 1);
  QCOMPARE(f.ui.captions, (std::vector<std::string>{"WordProbe"}));
  QCOMPARE(dialog.DirText(), f.dir.Path());
}

void DirDlgTest::LongNamesScrollSideways() {
  DialogFixture f;
  // 120 letters are wider than either list, yet with ".txt" added still within the 255 bytes a
  // file name may have.
  const std::string name(120, 'n');
  QVERIFY(QDir().mkpath(Q(f.dir.Path() + name)));
  f.dir.Write(name + ".txt", "");
  CDirDlg dialog(f.app, f.dir.Path());
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  for (int id : {143, 140}) {
    QListWidget* list = Control<QListWidget>(&dialog, id);
    // The scroll range is worked out when the list lays out its items, which may take a few
    // events, so the check is repeated until it holds or times out. Without ElideNone an overlong
    // name would be shortened with dots.
    QTRY_VERIFY2(list->horizontalScrollBar()->maximum() > 0, qPrintable(list->objectName()));
    QCOMPARE(list->textElideMode(), Qt::ElideNone);
  }
}

QTEST_MAIN(DirDlgTest)
#include "dir_dlg_test.moc"
