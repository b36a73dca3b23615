// A new user's first search: the S key opens the search dialog, a keyword typed
// there and OK run the search over the registered dictionary, and the results
// stand in the view.
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <set>

#include "app/command_line.h"
#include "app/main_frame.h"
#include "app/qt_front_end.h"
#include "dialog_actions.h"
#include "engine/dictionary_search.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "support/app_fixture.h"
#include "view/narudic_view.h"

class SearchEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void typedSearchListsItsResultsInTheView();
  void wordOnTheCommandLineIsSearched();
  void windowTitlesEndAtTheDocumentsTitle();
  void commandLineWord();
};

void SearchEndToEndTest::typedSearchListsItsResultsInTheView() {
  AppFixture fixture;
  const std::string folder = fixture.dir.Path() + "dict/";
  fixture.dir.Write("dict/NARUTEST.DIC",
                    "\x81\xa1"
                    "cat : \x94\x4c\r\n"  // ■cat : 猫
                    "\x81\xa1"
                    "dog : \x8c\xa2\r\n"  // ■dog : 犬
                    "* The cat sleeps.\r\n"
                    "concatenate : join\r\n");
  fixture.Set(kSlotMain, "Dir", folder);
  fixture.Set(kSlotMain, "Filename", "NARU*.DIC");
  QVERIFY(fixture.Start());
  fixture.Frame().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&fixture.Frame()));
  CNarudicView& view = fixture.ActiveView();

  const QImage before = view.viewport()->grab().toImage();
  ModalWatch watch([](QWidget* modal) {
    auto* keyword = Control<QLineEdit>(modal, 101);
    Retype(keyword, QStringLiteral("cat"));
    QTest::mouseClick(Control<QPushButton>(modal, 1), Qt::LeftButton);
  });
  QTest::keyClick(&view, Qt::Key_S);
  QVERIFY(watch.Fired());

  // Plain substring matching (no options set): three lines hold "cat".
  const CResultList& results = fixture.ActiveDocument().Results();
  QCOMPARE(results.GetCount(), size_t{3});
  QCOMPARE(results.GetAt(0), std::string("\x81\xa1"
                                         "cat : \x94\x4c\r\n"));
  QCOMPARE(results.GetAt(2), std::string("concatenate : join\r\n"));
  QCOMPARE(fixture.ActiveDocument().GetTitle(), std::string("Narudi1"));
  QVERIFY(fixture.ActiveDocument().IsModified());
  // The search is in the history and the view now shows text where it was blank.
  QCOMPARE(fixture.App().History1().front(), std::string("cat"));
  const QImage after = view.viewport()->grab().toImage();
  QVERIFY(after != before);
}

void SearchEndToEndTest::wordOnTheCommandLineIsSearched() {
  AppFixture fixture;
  fixture.dir.Write("dict/NARUTEST.DIC", "cat : neko\r\ndog : inu\r\nconcatenate : join\r\n");
  fixture.Set(kSlotMain, "Dir", fixture.dir.Path() + "dict/");
  fixture.Set(kSlotMain, "Filename", "NARU*.DIC");
  fixture.Set(section::kKeyword, "Keyword2", "join");  // from an earlier search
  QVERIFY(fixture.Start());
  QVERIFY(fixture.Application().SearchFor("cat"));
  const CResultList& results = fixture.ActiveDocument().Results();
  QCOMPARE(results.GetCount(), size_t{2});  // keyword 2 is not kept from before
  QCOMPARE(fixture.App().GetProfileString(section::kKeyword, "Keyword1"), std::string("cat"));
  QCOMPARE(fixture.App().History1().front(), std::string("cat"));

  // A word the settings file cannot hold is refused with a message.
  QVERIFY(!fixture.Application().SearchFor("\xea\xb0\x80"));  // 가
  QCOMPARE(fixture.ui.messages.size(), size_t{1});
  QCOMPARE(results.GetCount(), size_t{2});
}

void SearchEndToEndTest::windowTitlesEndAtTheDocumentsTitle() {
  // The desktop program's own front end, which shows a scan's file names in
  // the titles a turn of the event loop later.
  QtFrontEnd ui;
  TempDir dir;
  ApplicationSetup setup;
  setup.settingsPath = dir.Path() + "NARUDIC.INI";
  setup.lockDirectory = QString::fromStdString(dir.Path());
  setup.helpDirectory = SourceHelpDirectory();
  setup.frontEnd = &ui;
  CNarudicApplication application(setup);
  const std::string folder = dir.Path() + "dict/";
  std::set<QString> fileTitles;
  for (const char* name : {"NARU1.DIC", "NARU2.DIC", "NARU3.DIC", "NARU4.DIC"}) {
    dir.Write(std::string("dict/") + name, "cat : neko\r\n");
    fileTitles.insert(QStringLiteral("WordProbe for Win16 - ") +
                      QString::fromStdString(ScanTitle("Narudi1", folder + name)));
  }
  application.App().WriteProfileString(kSlotMain, "Dir", folder);
  application.App().WriteProfileString(kSlotMain, "Filename", "NARU*.DIC");
  application.App().WriteProfileString(section::kKeyword, "Keyword1", "cat");
  QVERIFY(application.InitInstance());
  CMainFrame& frame = *application.MainFrame();
  QStringList shown;
  connect(&frame, &QWidget::windowTitleChanged, [&shown](const QString& t) { shown << t; });

  frame.ActiveView()->Search();
  QCOMPARE(frame.ActiveDocument()->Results().GetCount(), size_t{4});
  QCoreApplication::processEvents();
  QCOMPARE(frame.windowTitle(), QStringLiteral("WordProbe for Win16 - Narudi1"));
  QCOMPARE(frame.MdiArea()->currentSubWindow()->windowTitle(), QStringLiteral("Narudi1"));
  // On the way only the names of the files scanned showed, and the last
  // change went back to the document's title.
  if (!shown.isEmpty()) QCOMPARE(shown.takeLast(), QStringLiteral("WordProbe for Win16 - Narudi1"));
  for (const QString& title : shown) QVERIFY2(fileTitles.count(title) == 1, qPrintable(title));
  frame.ActiveDocument()->SetModifiedFlag(false);
  frame.close();
}

void SearchEndToEndTest::commandLineWord() {
  struct Case {
    std::vector<const char*> arguments;
    std::optional<std::string> word;
  };
  const Case cases[] = {
      {{"wordprobe"}, std::nullopt},
      {{"wordprobe", "apple"}, "apple"},
      {{"wordprobe", "-x", "apple", "pie"}, "apple"},
      {{"wordprobe", "--", "-apple"}, "-apple"},
      {{"wordprobe", "--"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
    QCOMPARE(SearchWordArgument(static_cast<int>(argv.size()), argv.data()), c.word);
  }
}

QTEST_MAIN(SearchEndToEndTest)
#include "search_end_to_end_test.moc"
