// Results documents in the desktop program: saving, the save prompt, closing
// while a search runs, the recent-file list and several windows on one
// document.
#include <sys/stat.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <filesystem>

#include "app/child_frame.h"
#include "common/commands.h"
#include "app/main_frame.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "platform/cp932.h"
#include "platform/profile_file.h"
#include "support/app_fixture.h"
#include "view/narudic_view.h"

namespace {

// Three tagged entries as a search in tag form makes them, one with a
// double-byte line text.
const std::string kEntry1 =
    "/DICT/NARU1.DIC(      5) apple : \x83\x8a\x83\x93\x83\x53\r\n";  // リンゴ
// The line number is right-aligned in seven columns: 5, 12 and 1234 are preceded by six, five and
// three blanks.
const std::string kEntry2 = "/DICT/NARU1.DIC(     12) * an apple a day\r\n";
const std::string kEntry3 = "/DICT/NARU2.DIC(   1234) \x8e\xab\x8f\x91 : dictionary\r\n";  // 辞書

std::string ReadFile(const std::string& path) {
  return TempDir::Read(path);
}

// The tests count on the document being modified after this call. None of them sets the flag
// itself before its first save or close.
void FillThree(CNarudicDoc& doc) {
  AddEntries(doc, {kEntry1, kEntry2, kEntry3});
}

}  // namespace

// Each test builds its own AppFixture, so settings, documents and recorded messages do not carry
// over from one test to the next. A slot ending in _data supplies the rows for the slot of the
// same name without the suffix, which then runs once per row.
class DocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void saveWritesTheEntriesByteForByte();
  void saveAsAsksForTheName();
  void failedSaveKeepsTheDocumentModified();
  void closingAsksToSaveModifiedResults_data();
  void closingAsksToSaveModifiedResults();
  void closingIsIgnoredWhileBusy();
  void recentFileOpensAnEmptyDocument();
  void recentFileThatIsGoneIsDropped_data();
  void recentFileThatIsGoneIsDropped();
  void recentFileListIsStoredAtExit();
};

// Goes through saving twice: first straight through the document template with a given path, then
// through the menu command once the document has that path.
void DocumentTest::saveWritesTheEntriesByteForByte() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CNarudicDoc& doc = fixture.ActiveDocument();
  FillThree(doc);
  const std::string path = fixture.dir.Path() + "results.txt";
  QVERIFY(fixture.Application().DocTemplate().DoSave(doc, path));
  // The entries carry their own CR LF, so the expected file is their plain concatenation. The
  // double-byte text must arrive as the same code page 932 bytes, not converted to UTF-8.
  QCOMPARE(ReadFile(path), kEntry1 + kEntry2 + kEntry3);
  QCOMPARE(doc.GetTitle(), std::string("results.txt"));
  QCOMPARE(doc.GetPathName(), path);
  QVERIFY(!doc.IsModified());
  QCOMPARE(fixture.Application().RecentFiles().Paths(), std::vector<std::string>{path});
  QCOMPARE(fixture.Frame().windowTitle(), QString("WordProbe for Win16 - results.txt"));

  // Save again: the same file, without asking for a name.
  doc.Results().AddTail("more\r\n");
  // The entry went straight into the result list, so the test sets the flag itself rather than
  // rely on the list to do it.
  doc.SetModifiedFlag(true);
  // Set up before the command runs, because a modal dialog would hold trigger() in its own event
  // loop. Rejecting an unexpected name dialog lets the test go on to the check of Fired() and fail
  // there instead of hanging.
  ModalWatch watch([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  // Brings the menu state up to date with the document first, since QAction ignores trigger()
  // while it is disabled.
  fixture.Frame().UpdateCommandUi();
  fixture.Frame().Action(cmd::kFileSave)->trigger();
  QVERIFY(!watch.Fired());
  QCOMPARE(ReadFile(path), kEntry1 + kEntry2 + kEntry3 + "more\r\n");
  QVERIFY(!doc.IsModified());

  // Closing a saved document asks nothing.
  fixture.Frame().MdiArea()->currentSubWindow()->close();
  // Nothing below may use doc: its last window is closed and the template no longer lists it.
  FlushDeletes();
  QVERIFY(fixture.ui.messages.empty());
  QVERIFY(fixture.Application().DocTemplate().Documents().empty());
}

void DocumentTest::saveAsAsksForTheName() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CNarudicDoc& doc = fixture.ActiveDocument();
  FillThree(doc);
  const QString path = QString::fromStdString(fixture.dir.Path()) + "chosen";
  QString proposed;
  // Runs while trigger() below is still inside the dialog's event loop. The captured variables are
  // therefore filled in by the time trigger() returns.
  ModalWatch watch([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog != nullptr);
    // value(0) yields an empty string when nothing is selected, so a missing proposal shows up in
    // the comparison below and not as an index out of range.
    proposed = dialog->selectedFiles().value(0);
    // Typed into the name field as a user would: the dialog's background
    // listing of the folder then leaves it as it is.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name != nullptr);
    name->setText(path);
    // QFileDialog declares accept() protected, but it is public in QDialog. The cast makes the
    // call compile, and being virtual it still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  });
  fixture.Frame().UpdateCommandUi();
  fixture.Frame().Action(cmd::kFileSaveAs)->trigger();
  QVERIFY(watch.Fired());
  // selectedFiles() returns full paths, so the folder is cut off before comparing.
  QCOMPARE(QFileInfo(proposed).fileName(), QString("Narudi1"));  // the title, no extension
  // Reading back exactly the typed path also shows that no extension was appended to it.
  QCOMPARE(ReadFile(path.toStdString()), kEntry1 + kEntry2 + kEntry3);
  QCOMPARE(doc.GetTitle(), std::string("chosen"));
}

// A failed save must leave the document as it was: modified, titled Narudi1, without a path and
// missing from the recent-file list. The user gets one message naming the path, and one beep.
void DocumentTest::failedSaveKeepsTheDocumentModified() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CNarudicDoc& doc = fixture.ActiveDocument();
  FillThree(doc);
  // A folder stands where the file would go, and a path under a missing folder.
  const std::string folder = fixture.dir.Path() + "taken";
  std::filesystem::create_directory(folder);
  fixture.dir.Write("taken/inside.txt", "kept");
  for (const std::string& path : {folder, fixture.dir.Path() + "missing/results.txt"}) {
    // Emptied on each pass, so that the size check below counts the messages of this save alone.
    fixture.ui.messages.clear();
    // The beep counter runs on across both passes, so the difference is checked and not the total.
    const int beeps = fixture.ui.beeps;
    QVERIFY(!fixture.Application().DocTemplate().DoSave(doc, path));
    QVERIFY(doc.IsModified());
    QCOMPARE(doc.GetTitle(), std::string("Narudi1"));
    QVERIFY(doc.GetPathName().empty());
    QCOMPARE(fixture.ui.messages.size(), size_t{1});
    QVERIFY(QString::fromStdString(fixture.ui.messages[0]).contains(QString::fromStdString(path)));
    QCOMPARE(fixture.ui.beeps, beeps + 1);
  }
  // The file inside shows that the failed save did not replace or empty the folder standing in its
  // place.
  QCOMPARE(ReadFile(folder + "/inside.txt"), std::string("kept"));
  QVERIFY(fixture.Application().RecentFiles().Paths().empty());
}

// Yes closes the document and writes the file, No closes it without writing, and Cancel keeps it
// open and writes nothing. The answer travels as an int, a type that Qt Test columns take without
// registering the enum as a metatype.
void DocumentTest::closingAsksToSaveModifiedResults_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("closed");
  QTest::addColumn<bool>("saved");
  QTest::newRow("yes") << int(MsgAnswer::Yes) << true << true;
  QTest::newRow("no") << int(MsgAnswer::No) << true << false;
  QTest::newRow("cancel") << int(MsgAnswer::Cancel) << false << false;
}

void DocumentTest::closingAsksToSaveModifiedResults() {
  QFETCH(int, answer);
  QFETCH(bool, closed);
  QFETCH(bool, saved);
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CNarudicDoc& doc = fixture.ActiveDocument();
  FillThree(doc);
  const std::string path = fixture.dir.Path() + "known.txt";
  // Setting the path leaves the title alone: the prompt checked below still says Narudi1, not
  // known.txt.
  doc.SetPathName(path);  // Yes saves there without asking
  // Must be set before close(), because the prompt is put and answered within that call.
  fixture.ui.answer = static_cast<MsgAnswer>(answer);
  fixture.Frame().MdiArea()->currentSubWindow()->close();
  FlushDeletes();
  QCOMPARE(fixture.ui.messages, std::vector<std::string>{"Narudi1 への変更を保存しますか?"});
  QCOMPARE(fixture.Application().DocTemplate().Documents().empty(), closed);
  // Both Yes and No close the document, so the existence of the file is what tells them apart.
  QCOMPARE(QFile::exists(QString::fromStdString(path)), saved);
}

// Covers two situations: the busy flag set by hand, and a real search during which its own window
// is asked to close.
void DocumentTest::closingIsIgnoredWhileBusy() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  CNarudicDoc& doc = fixture.ActiveDocument();
  FillThree(doc);
  frame.Action(cmd::kWindowNew)->trigger();
  QCOMPARE(frame.MdiArea()->subWindowList().size(), 2);

  // While a search runs no document closes, and nothing is asked; a second
  // window on the document may go, but not the one whose view searches.
  fixture.App().m_busy = 1;
  // In creation order the first window is at index 0 and the one from kWindowNew at index 1. The
  // list is taken once, before either is closed.
  QList<QMdiSubWindow*> windows = frame.MdiArea()->subWindowList(QMdiArea::CreationOrder);
  windows[1]->close();
  FlushDeletes();
  QCOMPARE(frame.MdiArea()->subWindowList().size(), 1);
  // This is now the document's last window, so closing it would close the document too. It has to
  // be refused, and the count stays at 1.
  windows[0]->close();
  FlushDeletes();
  QCOMPARE(frame.MdiArea()->subWindowList().size(), 1);
  QVERIFY(fixture.ui.messages.empty());
  // Taken back so that the real search below starts from the idle state.
  fixture.App().m_busy = 0;

  // A view's own search: its window stays even beside another window.
  frame.Action(cmd::kWindowNew)->trigger();
  // The front of the list is the older window, the one that refused to close. The window just
  // added comes after it.
  auto* searching = qobject_cast<CChildFrame*>(frame.MdiArea()->subWindowList().front());
  // Called while Search() lets events through, which puts the close request in the middle of the
  // search. If it were granted, the window would go while its view's Search() was still on the
  // stack. The IsSearching() test keeps calls outside the search from closing it.
  fixture.ui.onPump = [&] {
    if (searching->View().IsSearching()) searching->close();
  };
  // These settings are written after Start(), which works because the search reads them when it
  // runs.
  fixture.Set(kSlotMain, "Dir", fixture.dir.Path());
  fixture.Set(kSlotMain, "Filename", "*.DIC");
  fixture.Set("Keyword", "Keyword1", "apple");
  fixture.dir.Write("A.DIC", "apple\r\npear\r\n");
  searching->View().Search();
  // Taken off before events are run again, since the hook refers to a local variable of this test.
  fixture.ui.onPump = nullptr;
  FlushDeletes();
  QCOMPARE(frame.MdiArea()->subWindowList().size(), 2);
  // One line of A.DIC matches apple. The count is 1 and not 4, so the search has also cleared the
  // three entries put in by FillThree.
  QCOMPARE(doc.Results().GetCount(), size_t{1});
}

void DocumentTest::recentFileOpensAnEmptyDocument() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  FillThree(fixture.ActiveDocument());
  const std::string path = fixture.dir.Path() + "saved.txt";
  // A successful save is what puts the path on the recent-file list; nothing else in this test
  // adds it.
  QVERIFY(fixture.Application().DocTemplate().DoSave(fixture.ActiveDocument(), path));
  frame.UpdateCommandUi();
  QAction* recent = frame.Action(cmd::kRecentFile1);
  QVERIFY(recent->isVisible() && recent->isEnabled());
  QCOMPARE(recent->text(), "&1 " + QString::fromStdString(path));
  // The list has one path, so the second menu place must stay hidden.
  QVERIFY(!frame.Action(cmd::kRecentFile1 + 1)->isVisible());

  // While it is open, choosing it brings its window forward.
  frame.Action(cmd::kFileNew)->trigger();
  // The new document becomes the active one, which gives the choice below a different window to
  // switch away from.
  QCOMPARE(fixture.ActiveDocument().GetTitle(), std::string("Narudi2"));
  recent->trigger();
  QCOMPARE(fixture.ActiveDocument().GetTitle(), std::string("saved.txt"));
  // Still two, so the existing document was activated and no second copy was opened.
  QCOMPARE(fixture.Application().DocTemplate().Documents().size(), size_t{2});

  // Once closed, it opens as a new empty document named after the file.
  frame.MdiArea()->currentSubWindow()->close();
  FlushDeletes();
  recent->trigger();
  // Narudi2 plus the reopened document. The one closed above is gone.
  QCOMPARE(fixture.Application().DocTemplate().Documents().size(), size_t{2});
  CNarudicDoc& reopened = fixture.ActiveDocument();
  QCOMPARE(reopened.GetTitle(), std::string("saved.txt"));
  QCOMPARE(reopened.GetPathName(), path);
  QVERIFY(reopened.Results().IsEmpty());
  QVERIFY(!reopened.IsModified());
  QVERIFY(fixture.ui.messages.empty());
}

// The kind says what is put at the listed path, and the reason is a piece of text the message must
// contain.
void DocumentTest::recentFileThatIsGoneIsDropped_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");
  QTest::newRow("gone") << "gone"
                        << "No such file";
  // Opening a named pipe the usual way would wait for a writer for ever.
  QTest::newRow("named pipe") << "pipe"
                              << "a named pipe, not a regular file";
  QTest::newRow("folder") << "folder"
                          << "a folder, not a regular file";
}

void DocumentTest::recentFileThatIsGoneIsDropped() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  AppFixture fixture;
  const std::string gone = fixture.dir.Path() + "entry";
  // For the row named gone, nothing is created at the path.
  if (kind == "pipe") QVERIFY(mkfifo(gone.c_str(), 0600) == 0);
  if (kind == "folder") QVERIFY(std::filesystem::create_directory(gone));
  fixture.Set("Recent File List", "File1", gone);
  QVERIFY(fixture.Start());
  // The stored path is listed at the start as it is, without checking the file. The check comes
  // when the entry is chosen.
  QCOMPARE(fixture.Application().RecentFiles().Paths(), std::vector<std::string>{gone});
  fixture.Frame().UpdateCommandUi();
  fixture.Frame().Action(cmd::kRecentFile1)->trigger();
  QCOMPARE(fixture.ui.messages.size(), size_t{1});
  QVERIFY2(QString::fromStdString(fixture.ui.messages[0]).contains(reason),
           fixture.ui.messages[0].c_str());
  QVERIFY(fixture.Application().RecentFiles().Paths().empty());
  // The one document is the one opened at the start; the refused entry has not added another.
  QCOMPARE(fixture.Application().DocTemplate().Documents().size(), size_t{1});
}

void DocumentTest::recentFileListIsStoredAtExit() {
  AppFixture fixture;
  // Written before Start(), because the program loads the list while starting.
  fixture.Set("Recent File List", "File1", "/old/one.txt");
  fixture.Set("Recent File List", "File2", "/old/two.txt");
  QVERIFY(fixture.Start());
  CNarudicDoc& doc = fixture.ActiveDocument();
  FillThree(doc);
  // A file name of Japanese text is stored in the settings file's code page.
  const std::string path = fixture.dir.Path() + "辞書.txt";
  // The saved path goes to the front and pushes the others down, so /old/one.txt moves from File1
  // to File2 and /old/two.txt from File2 to File3.
  QVERIFY(fixture.Application().DocTemplate().DoSave(doc, path));
  fixture.Frame().close();
  QVERIFY(!fixture.Frame().isVisible());
  // A separate object reads the settings file from disk, so the checks see what was really written
  // when the window closed.
  ProfileFile stored(fixture.settingsPath);
  // The fixture works with UTF-8 paths while the stored list is in code page 932, so the folder is
  // converted before comparing. The dereference requires a folder name that has such a form.
  const std::string folder = *Utf8ToCp932(fixture.dir.Path());
  QCOMPARE(stored.GetString("Recent File List", "File1"), folder + "\x8e\xab\x8f\x91.txt");
  QCOMPARE(stored.GetString("Recent File List", "File2"), std::string("/old/one.txt"));
  QCOMPARE(stored.GetString("Recent File List", "File3"), std::string("/old/two.txt"));
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output is included right after
// this line. Without it the program would not link.
QTEST_MAIN(DocumentTest)
#include "document_test.moc"
