// The desktop front end gathers the view and title updates that long work asks
// for into one per turn of the event loop, and shows notices in the status bar.
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/qt_front_end.h"
#include "engine/document.h"

namespace {

class CountingView : public CView {
 public:
  void OnUpdate(CDocument& /*doc*/) override { ++updates; }
  // The titles the view was told of, as a frame would show them.
  void OnTitleChanged(CDocument& doc) override { titles.push_back(doc.GetTitle()); }
  int updates = 0;
  std::vector<std::string> titles;
};

// A document with one counting view.
struct ViewedDocument {
  ViewedDocument() { doc.AddView(&view); }
  CDocument doc;
  CountingView view;
};

}  // namespace

class QtFrontEndTest : public QObject {
  Q_OBJECT

 private slots:
  void requestsOfOneTurnGiveOneUpdate();
  void thePumpTakesTheGatheredUpdate();
  void aDocumentThatWentAwayIsNotUpdated();
  void titlesOfOneTurnEndAtTheLastText();
  void noticesGoToTheStatusBar();
};

void QtFrontEndTest::requestsOfOneTurnGiveOneUpdate() {
  QtFrontEnd frontEnd;
  ViewedDocument first;
  ViewedDocument second;
  for (int i = 0; i < 1000; ++i) frontEnd.RequestViewUpdate(first.doc);
  frontEnd.RequestViewUpdate(second.doc);
  QCOMPARE(first.view.updates, 0);  // nothing is drawn inside the work itself
  QCoreApplication::processEvents();
  QCOMPARE(first.view.updates, 1);
  QCOMPARE(second.view.updates, 1);
  // The next turn updates only what was asked for again.
  frontEnd.RequestViewUpdate(second.doc);
  QCoreApplication::processEvents();
  QCOMPARE(first.view.updates, 1);
  QCOMPARE(second.view.updates, 2);
  QCoreApplication::processEvents();
  QCOMPARE(second.view.updates, 2);
}

void QtFrontEndTest::thePumpTakesTheGatheredUpdate() {
  QtFrontEnd frontEnd;
  ViewedDocument viewed;
  frontEnd.RequestViewUpdate(viewed.doc);
  frontEnd.PumpOneMessage();  // the first pump takes the events
  QCOMPARE(viewed.view.updates, 1);
}

void QtFrontEndTest::aDocumentThatWentAwayIsNotUpdated() {
  QtFrontEnd frontEnd;
  ViewedDocument kept;
  auto gone = std::make_unique<ViewedDocument>();
  frontEnd.RequestViewUpdate(gone->doc);
  frontEnd.RequestViewUpdate(kept.doc);
  frontEnd.ForgetDocument(gone->doc);
  gone.reset();  // a visit now would touch freed memory (the sanitizer build sees it)
  QCoreApplication::processEvents();
  QCOMPARE(kept.view.updates, 1);
}

void QtFrontEndTest::titlesOfOneTurnEndAtTheLastText() {
  using Titles = std::vector<std::string>;
  QtFrontEnd frontEnd;
  ViewedDocument viewed;
  // A scan names each file as it begins: the views hear of the last one only.
  for (const char* file : {"Narudi1 - A.DIC", "Narudi1 - B.DIC", "Narudi1 - C.DIC"}) {
    viewed.doc.StoreTitle(file);
    frontEnd.RequestTitleUpdate(viewed.doc);
  }
  QCOMPARE(viewed.doc.GetTitle(), std::string("Narudi1 - C.DIC"));  // the document knows at once
  QVERIFY(viewed.view.titles.empty());
  QCoreApplication::processEvents();
  QCOMPARE(viewed.view.titles, Titles{"Narudi1 - C.DIC"});

  // A long file: the pump inside the scan shows its name.
  viewed.doc.StoreTitle("Narudi1 - D.DIC");
  frontEnd.RequestTitleUpdate(viewed.doc);
  frontEnd.PumpOneMessage();
  QCOMPARE(viewed.view.titles.back(), std::string("Narudi1 - D.DIC"));

  // The end of a search sets the saved title at once; an update still
  // gathered then shows that title too, not a file's.
  viewed.view.titles.clear();
  viewed.doc.StoreTitle("Narudi1 - E.DIC");
  frontEnd.RequestTitleUpdate(viewed.doc);
  viewed.doc.SetTitle("Narudi1");
  QCOMPARE(viewed.view.titles, Titles{"Narudi1"});
  QCoreApplication::processEvents();
  QCOMPARE(viewed.view.titles, (Titles{"Narudi1", "Narudi1"}));

  // A document that goes away hears of nothing.
  auto gone = std::make_unique<ViewedDocument>();
  gone->doc.StoreTitle("gone");
  frontEnd.RequestTitleUpdate(gone->doc);
  frontEnd.ForgetDocument(gone->doc);
  gone.reset();
  QCoreApplication::processEvents();
}

void QtFrontEndTest::noticesGoToTheStatusBar() {
  QtFrontEnd frontEnd;
  frontEnd.ShowStatusText("no window yet: nothing happens");
  QMainWindow frame;
  frame.show();
  QVERIFY(QTest::qWaitForWindowExposed(&frame));
  frontEnd.ShowStatusText("/d/utf8.dic は UTF-8 のテキスト");
  QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("/d/utf8.dic は UTF-8 のテキスト"));
}

QTEST_MAIN(QtFrontEndTest)
#include "qt_front_end_test.moc"
