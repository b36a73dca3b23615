// The application object and the main frame: start-up, menus, accelerators,
// tool bar, status bar, availability rules, titles and the second start.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include "app/help_window.h"
#include "app/main_frame.h"
#include "app/qt_front_end.h"
#include "app/running_copy.h"
#include "app/single_instance.h"
#include "common/commands.h"
#include "dialogs/search_dlg.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "platform/profile_file.h"
#include "support/app_fixture.h"
#include "view/narudic_view.h"

namespace {

QStringList MenuBarTitles(QMenuBar* bar) {
  QStringList titles;
  for (QAction* action : bar->actions()) titles << action->text();
  return titles;
}

// A menu's items as their texts, "-" for a separator and only the visible ones.
QStringList MenuItems(QMenu* menu) {
  QStringList items;
  for (QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    items << (action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  return items;
}

// Compares the whole text, the '&' and the letters after it included. The result is null for an
// unknown title and also for a bar entry that is a plain command without a menu.
QMenu* TopMenu(CMainFrame& frame, const QString& title) {
  for (QAction* action : frame.menuBar()->actions()) {
    if (action->text() == title) return action->menu();
  }
  return nullptr;
}

}  // namespace

// The tests drive the program through its actions, keys and windows. Settings that matter at
// start-up go in with Set() before Start(); Frame(), ActiveDocument() and ActiveView() are used
// after it. Message boxes of the program land in fixture.ui, which records them and gives the
// preset answer, while dialogs that really open are caught and closed by a ModalWatch, as their
// event loop would otherwise hold the test.
class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithOneEmptyDocument();
  void menuBarsFollowTheDocuments();
  void menuItemsOfTheDocumentMenus();
  void availabilityFollowsTheResults();
  void acceleratorTable();
  void sKeyOpensTheSearchDialog();
  void searchAndDeleteRefuseWhileBusy();
  void toolBarSlots();
  void statusBarPanesAndPrompts();
  void titlesOfDocumentsAndWindows();
  void popupMenuOfTheView();
  void windowPlacement_data();
  void windowPlacement();
  void placementIsStoredAtExit_data();
  void placementIsStoredAtExit();
  void aboutBoxIsCentred();
  void helpOpensTheContents();
  void secondStartEndsSilently();
  void exitAsksAndRespectsCancelAndBusy();
  void pumpIsThrottledAndIgnoresAccelerators();
  void messageBoxesFitCaptionAndLines_data();
  void messageBoxesFitCaptionAndLines();
  void standardKeys();
  void escapeStopsARunningSearch();
  void statusBarCountsTheEntries();
  void tabViewIsStoredAndApplied();
  void secondStartHandsItsWordToTheRunningCopy();
};

void FrameTest::startsWithOneEmptyDocument() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  QVERIFY(frame.isVisible());
  QCOMPARE(frame.MdiArea()->subWindowList().size(), 1);
  // The number comes from a running count: the next new document is Narudi2 even after this one is
  // closed.
  QCOMPARE(fixture.ActiveDocument().GetTitle(), std::string("Narudi1"));
  QVERIFY(fixture.ActiveDocument().Results().IsEmpty());
  QVERIFY(!fixture.ActiveDocument().IsModified());
  // Dialogs, message boxes among them, are light grey with black text.
  QMessageBox box;
  // The box is not shown, and a widget takes on its final style only when polished, so this is
  // asked for by hand.
  box.ensurePolished();
  QCOMPARE(box.palette().color(QPalette::Window), QColor(192, 192, 192));
  QCOMPARE(box.palette().color(QPalette::WindowText), QColor(0, 0, 0));
  QCOMPARE(frame.palette().color(QPalette::Window),
           QApplication::palette().color(QPalette::Window));
}

void FrameTest::menuBarsFollowTheDocuments() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  const QStringList documentMenus{"ﾌｧｲﾙ(&Fﾌ)",  "編集(&Eｼ)", "検索(&S)",    "絞込み",
                                  "ｵﾌﾟｼｮﾝ(&O)", "表示(&Vﾋ)", "ｳｨﾝﾄﾞｳ(&Wｳ)", "ﾍﾙﾌﾟ(&Hﾍ)"};
  QCOMPARE(MenuBarTitles(frame.menuBar()), documentMenus);
  QCOMPARE(MenuItems(TopMenu(frame, "ﾍﾙﾌﾟ(&Hﾍ)")),
           (QStringList{"目次\t(F1)", "バージョン情報(&Aﾊ)..."}));
  // The commands in the bar itself are the program's, with their numbers.
  QCOMPARE(frame.menuBar()->actions().at(2)->objectName(), QString("32768"));
  // Positions count from zero in documentMenus: 2 is 検索, which works at once, and 3 is 絞込み, which
  // stays grey.
  QVERIFY(frame.menuBar()->actions().at(2)->isEnabled());
  QVERIFY(!frame.menuBar()->actions().at(3)->isEnabled());

  frame.MdiArea()->subWindowList().front()->close();
  // Closing only schedules the deletion of the window, so it is flushed before the windows are
  // counted and the bar is read.
  FlushDeletes();
  QCOMPARE(frame.MdiArea()->subWindowList().size(), 0);
  QCOMPARE(MenuBarTitles(frame.menuBar()), (QStringList{"ﾌｧｲﾙ(&Fﾌ)", "表示(&Vﾋ)", "ﾍﾙﾌﾟ(&Hﾍ)"}));
  QCOMPARE(MenuItems(TopMenu(frame, "ﾌｧｲﾙ(&Fﾌ)")),
           (QStringList{"新規作成(&Nｼ)\tCtrl+N", "開く(&Oﾋ)...\tCtrl+O", "-",
                        "プリンタの設定(&Rﾌ)...", "-", "以前開いたファイル", "-", "終了(&Xﾘ)"}));
  QCOMPARE(MenuItems(TopMenu(frame, "表示(&Vﾋ)")),
           (QStringList{"ツールバー(&Tﾊ)", "ステータス バー(&Sｽ)", "-", "タブで表示(&Bﾀ)"}));

  frame.Action(cmd::kFileNew)->trigger();
  QCOMPARE(MenuBarTitles(frame.menuBar()), documentMenus);
  QCOMPARE(fixture.ActiveDocument().GetTitle(), std::string("Narudi2"));
}

void FrameTest::menuItemsOfTheDocumentMenus() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  // Greyed items are in these lists as well, since MenuItems() looks at visibility alone; whether
  // they can be used is tested in availabilityFollowsTheResults().
  QCOMPARE(MenuItems(TopMenu(frame, "ﾌｧｲﾙ(&Fﾌ)")),
           (QStringList{"新規作成(&Nｼ)\tCtrl+N", "開く(&Oﾋ)...\tCtrl+O", "閉じる(&Cﾄ)",
                        "上書き保存(&Sｳ)\tCtrl+S", "名前を付けて保存(&Aﾅ)...", "-",
                        "印刷(&Pｲ)...\tCtrl+P", "印刷プレビュー(&Vﾚ)", "プリンタの設定(&Rﾌ)...",
                        "-", "エディタの指定", "-", "以前開いたファイル", "-", "終了(&Xﾘ)"}));
  // Separators have a place in actions() too: 結果削除 comes seventh here, which makes it at(6) in the
  // check of its number below.
  QCOMPARE(MenuItems(TopMenu(frame, "編集(&Eｼ)")),
           (QStringList{"アンドゥ(&Uｱ)\tCtrl+Z", "-", "切り取り(&Tｷ)\tCtrl+X",
                        "コピー(&Cｺ)\tCtrl+C", "貼り付け(&Pﾊ)\tCtrl+V", "-", "結果削除", "検索中止",
                        "重複チェック", "結果ソート", "-", "単語ｸﾞﾙｰﾌﾟ編集"}));
  QMenu* options = TopMenu(frame, "ｵﾌﾟｼｮﾝ(&O)");
  QCOMPARE(MenuItems(options), (QStringList{"検索ｵﾌﾟｼｮﾝ設定", "編集ｵﾌﾟｼｮﾝ指定", "色指定"}));
  QCOMPARE(MenuItems(options->actions().back()->menu()),
           (QStringList{"文字色", "背景色", "反転文字色", "反転背景色"}));
  QCOMPARE(MenuItems(TopMenu(frame, "ｳｨﾝﾄﾞｳ(&Wｳ)")),
           (QStringList{"新しいウィンドウを開く(&Nｱ)", "重ねて表示(&Cｶ)", "並べて表示(&Tﾅ)",
                        "アイコンの整列(&Aｾ)"}));
  // Commands in the menus carry their numbers.
  QCOMPARE(TopMenu(frame, "編集(&Eｼ)")->actions().at(6)->objectName(), QString("32770"));
}

void FrameTest::availabilityFollowsTheResults() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  // Refreshing first makes each reading follow the document as it is now, not as it was when the
  // state was last set.
  auto enabled = [&](int command) {
    frame.UpdateCommandUi();
    return frame.Action(command)->isEnabled();
  };
  const int withResults[] = {cmd::kFileSave, cmd::kFileSaveAs, cmd::kDeleteResults,
                             cmd::kDuplicateCheck};
  const int never[] = {cmd::kFileOpen, cmd::kNarrow, cmd::kEditCut, cmd::kEditPaste,
                       cmd::kEditUndo};
  for (int command : withResults) QVERIFY2(!enabled(command), qPrintable(QString::number(command)));
  for (int command : never) QVERIFY(!enabled(command));
  QVERIFY(enabled(cmd::kSearch));
  QVERIFY(enabled(cmd::kStop));
  QVERIFY(enabled(cmd::kSort));

  CNarudicDoc& doc = fixture.ActiveDocument();
  AddEntries(doc, {"apple\r\n", "* an apple\r\n"});
  for (int command : withResults) QVERIFY(enabled(command));
  for (int command : never) QVERIFY(!enabled(command));

  frame.Action(cmd::kSort)->trigger();
  QVERIFY(doc.m_sorted);
  QVERIFY(!enabled(cmd::kSort));

  // Emptying the results also clears m_sorted; the sort command is then available again, though
  // there is nothing to sort.
  frame.Action(cmd::kDeleteResults)->trigger();
  QVERIFY(doc.Results().IsEmpty());
  QVERIFY(!doc.m_sorted);
  QVERIFY(enabled(cmd::kSort));
  for (int command : withResults) QVERIFY(!enabled(command));

  // With no document, the view's commands are gone too.
  frame.MdiArea()->subWindowList().front()->close();
  FlushDeletes();
  QVERIFY(!enabled(cmd::kSearch));
  QVERIFY(!enabled(cmd::kFileClose));
  QVERIFY(enabled(cmd::kFileNew));
}

void FrameTest::acceleratorTable() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  // shortcuts() is compared as a list, so the order counts: the first key is the one Qt takes as
  // the action's main shortcut.
  const struct {
    int command;
    QList<QKeySequence> keys;
  } table[] = {
      {cmd::kEditCopy, {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}},
      {cmd::kFileNew, {QKeySequence("Ctrl+N")}},
      {cmd::kFileOpen, {QKeySequence("Ctrl+O")}},
      {cmd::kPrint, {QKeySequence("Ctrl+P")}},
      {cmd::kSearch, {QKeySequence("S")}},
      {cmd::kFileSave, {QKeySequence("Ctrl+S")}},
      {cmd::kEditPaste, {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}},
      {cmd::kEditCut, {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}},
      {cmd::kEditUndo, {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
      {cmd::kHelpContents, {QKeySequence("F1")}},
      {cmd::kNextPane, {QKeySequence("F6")}},
      {cmd::kPreviousPane, {QKeySequence("Shift+F6")}},
  };
  for (const auto& row : table) {
    QCOMPARE(fixture.Frame().Action(row.command)->shortcuts(), row.keys);
  }
}

void FrameTest::sKeyOpensTheSearchDialog() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  // Shortcuts are delivered only in the active window, so the key has to wait until the frame is
  // active.
  frame.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&frame));
  QString opened;
  // The dialog runs its own event loop inside keyClick(), so the watch must be in place beforehand
  // and must end the dialog, or the call would not return.
  ModalWatch watch([&](QWidget* modal) {
    opened = modal->metaObject()->className();
    static_cast<QDialog*>(modal)->reject();
  });
  QTest::keyClick(&fixture.ActiveView(), Qt::Key_S);
  QCOMPARE(opened, QString("CSearchDlg"));
  // Cancel runs no search.
  QVERIFY(fixture.ActiveDocument().Results().IsEmpty());
  QCOMPARE(fixture.ActiveDocument().GetTitle(), std::string("Narudi1"));
}

void FrameTest::searchAndDeleteRefuseWhileBusy() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  AddEntries(fixture.ActiveDocument(), {"kept\r\n"});
  // Set by hand in place of real work, and cleared again as soon as both commands have been tried.
  fixture.App().m_busy = 1;
  // Should a command open a dialog after all, this closes it, so the test fails at Fired() instead
  // of hanging.
  ModalWatch watch([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  frame.Action(cmd::kSearch)->trigger();
  frame.Action(cmd::kDeleteResults)->trigger();
  fixture.App().m_busy = 0;
  QVERIFY(!watch.Fired());
  const std::string refusal = "作業中です。もう少しお待ちください。";
  // One refusal for each of the two commands, and the entry is still there, so neither went on
  // past its message.
  QCOMPARE(fixture.ui.messages, (std::vector<std::string>{refusal, refusal}));
  QCOMPARE(fixture.ui.captions.front(), std::string("WordProbe"));
  QCOMPARE(fixture.ActiveDocument().Results().GetCount(), size_t{1});
  // Stop needs no idle program.
  frame.Action(cmd::kStop)->trigger();
  QCOMPARE(fixture.App().m_stop, int16_t{1});
}

void FrameTest::toolBarSlots() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  auto* toolBar = fixture.Frame().findChild<QToolBar*>("59392");
  QVERIFY(toolBar != nullptr);
  QStringList toolBarSlots;
  for (QAction* action : toolBar->actions()) {
    toolBarSlots << (action->isSeparator() ? QStringLiteral("0") : action->objectName());
    if (!action->isSeparator()) QVERIFY(!action->icon().isNull());
  }
  QCOMPARE(toolBarSlots,
           (QStringList{"57600", "57601", "57603", "0", "57635", "57634", "57637", "0", "57607",
                        "0", "32768", "32783", "32771", "32770", "0", "57664"}));
  // The View menu's toggle hides and shows it.
  QAction* toggle = fixture.Frame().Action(cmd::kToolBar);
  QVERIFY(toggle->isChecked());
  toggle->trigger();
  QVERIFY(!toolBar->isVisible());
  toggle->trigger();
  QVERIFY(toolBar->isVisible());
}

void FrameTest::statusBarPanesAndPrompts() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  QStatusBar* bar = frame.statusBar();
  QCOMPARE(bar->objectName(), QString("59393"));
  // messagePane holds the idle text, while currentMessage() is Qt's temporary message shown in its
  // place; the two are read separately below.
  auto* message = bar->findChild<QLabel*>("messagePane");
  QVERIFY(message != nullptr);
  QCOMPARE(message->text(), QString("がんばろう! KOBE"));
  for (const char* pane : {"indicatorKana", "indicatorCaps", "indicatorNum", "indicatorScroll"}) {
    QVERIFY2(bar->findChild<QLabel*>(pane) != nullptr, pane);
  }

  // Goes through the prompt table itself, so an entry without an action fails here. The expected
  // text is built from pointer and size, which needs no zero byte at the end.
  for (const cmd::Prompt& prompt : cmd::kPrompts) {
    QAction* action = frame.Action(prompt.command);
    QVERIFY2(action != nullptr, qPrintable(QString::number(prompt.command)));
    QCOMPARE(action->statusTip(), QString::fromUtf8(prompt.text.data(), prompt.text.size()));
  }
  // Under the mouse a command's prompt replaces the idle text, which returns after.
  frame.Action(cmd::kSearch)->showStatusText(&frame);
  QCOMPARE(bar->currentMessage(), QString("NARU辞書の検索を行います"));
  QVERIFY(!message->isVisible());
  // Qt clears the prompt by sending an empty tip, as it does when the mouse leaves an item.
  QStatusTipEvent leave{QString()};
  QApplication::sendEvent(&frame, &leave);
  QCOMPARE(bar->currentMessage(), QString());
  QVERIFY(message->isVisible());

  // A greyed item under the mouse shows its prompt as well: Delete results, with no results.
  QMenu* edit = TopMenu(frame, "編集(&Eｼ)");
  QAction* deleteResults = frame.Action(cmd::kDeleteResults);
  QVERIFY(!deleteResults->isEnabled());
  // Here the pointer itself has to move over the item, so the menu must be on the screen first;
  // the event may take a moment, hence QTRY_COMPARE.
  edit->popup(frame.mapToGlobal(QPoint(0, 0)));
  QVERIFY(QTest::qWaitForWindowExposed(edit));
  QTest::mouseMove(edit, edit->actionGeometry(deleteResults).center());
  QTRY_COMPARE(bar->currentMessage(), deleteResults->statusTip());
  edit->close();
}

void FrameTest::titlesOfDocumentsAndWindows() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  QCOMPARE(frame.windowTitle(), QString("WordProbe for Win16 - Narudi1"));
  QCOMPARE(frame.MdiArea()->currentSubWindow()->windowTitle(), QString("Narudi1"));

  // A second window on the same document: numbers are added to the titles while both are open and
  // go when one is left, and the document count stays at one.
  frame.Action(cmd::kWindowNew)->trigger();
  // Creation order makes windows[0] the first window whichever is active. The list is a copy:
  // after windows[1] is closed only windows[0] may be used.
  QList<QMdiSubWindow*> windows = frame.MdiArea()->subWindowList(QMdiArea::CreationOrder);
  QCOMPARE(windows.size(), 2);
  QCOMPARE(windows[0]->windowTitle(), QString("Narudi1:1"));
  QCOMPARE(windows[1]->windowTitle(), QString("Narudi1:2"));
  QCOMPARE(fixture.Application().DocTemplate().Documents().size(), size_t{1});

  // Both windows show the same document.
  AddEntries(fixture.ActiveDocument(), {"one\r\n", "two\r\n"});
  for (QMdiSubWindow* window : windows) {
    auto* view = qobject_cast<CNarudicView*>(window->widget());
    QCOMPARE(view->GetDocument().Results().GetCount(), size_t{2});
    QCOMPARE(view->TotalSize().height(), 2 * view->LineHeight());
  }

  // Closing one of two windows asks nothing, even with results to save.
  windows[1]->close();
  FlushDeletes();
  QCOMPARE(fixture.ui.messages.size(), size_t{0});
  QCOMPARE(windows[0]->windowTitle(), QString("Narudi1"));

  // Still Narudi2: a second window on a document uses up no number.
  frame.Action(cmd::kFileNew)->trigger();
  QCOMPARE(frame.windowTitle(), QString("WordProbe for Win16 - Narudi2"));
  fixture.ActiveDocument().SetTitle("Narudi2 <<busy>>");
  QCOMPARE(frame.windowTitle(), QString("WordProbe for Win16 - Narudi2 <<busy>>"));
  QCOMPARE(frame.MdiArea()->currentSubWindow()->windowTitle(), QString("Narudi2 <<busy>>"));
}

void FrameTest::popupMenuOfTheView() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  CNarudicView& view = fixture.ActiveView();
  // A scroll area takes its clicks on the viewport, so they are sent there and not to the view
  // itself.
  QTest::mouseClick(view.viewport(), Qt::RightButton, {}, QPoint(20, 20));
  QMenu* popup = frame.PopupMenu();
  QCOMPARE(popup->objectName(), QString("112"));
  QTRY_VERIFY(popup->isVisible());
  QCOMPARE(MenuItems(popup), (QStringList{"検索", "絞込み", "ｵﾌﾟｼｮﾝ", "編集", "色設定", "ﾍﾙﾌﾟ"}));
  QCOMPARE(MenuItems(popup->actions().at(3)->menu()), (QStringList{"重複ﾁｪｯｸ", "単語ｸﾞﾙｰﾌﾟ編集"}));
  QCOMPARE(MenuItems(popup->actions().at(4)->menu()), (QStringList{"文字色", "背景色"}));
  // The same availability rules hold: Narrow never, the duplicate check with results.
  QVERIFY(popup->actions().at(0)->isEnabled());
  QVERIFY(!popup->actions().at(1)->isEnabled());
  QVERIFY(!popup->actions().at(3)->menu()->actions().at(0)->isEnabled());
  // An open popup takes the mouse for itself, so it is closed before the left click is tried.
  popup->close();
  // A single left click changes nothing.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  QVERIFY(fixture.ActiveDocument().Results().IsEmpty());
  QCOMPARE(fixture.ui.messages.size(), size_t{0});
}

void FrameTest::windowPlacement_data() {
  QTest::addColumn<int>("save");
  QTest::addColumn<QString>("keys");    // "L,T,R,B" or empty for none stored
  QTest::addColumn<QRect>("expected");  // outer corner and inner size; null: anywhere
  // With Save at 0 the stored numbers must be ignored. Where the window then goes is left open, so
  // the null rectangle only asks that it is not at the stored place.
  QTest::newRow("not saved") << 0 << "40,50,640,450" << QRect();
  QTest::newRow("saved, no keys") << 1 << "" << QRect(0, 0, 500, 350);
  // R and B lie one past the last pixel: 640 - 40 is a width of 600 and 450 - 50 a height of 400.
  QTest::newRow("saved rectangle") << 1 << "40,50,640,450" << QRect(40, 50, 600, 400);
  // The numbers of a hand-edited file: never a window larger than the screen,
  // never arithmetic beyond int.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QTest::newRow("larger than the screen") << 1 << "0,0,100000,100000" << screen;
  // R minus L is 4294967295 here, more than an int holds, so the width cannot be taken by plain
  // int subtraction. Expected is the screen's full width at its left edge, with T and the height
  // of 350 unchanged.
  QTest::newRow("the widest numbers")
      << 1 << "-2147483648,0,2147483647,350" << QRect(screen.x(), 0, screen.width(), 350);
  // The size of 500 by 350 is kept; only the position is pulled back to the lower right corner.
  // right() is the last pixel inside, so 1 is added: on a screen 1920 wide from 0, x becomes 1919
  // + 1 - 500 = 1420.
  QTest::newRow("off every screen")
      << 1 << "100000,100000,100500,100350"
      << QRect(screen.right() + 1 - 500, screen.bottom() + 1 - 350, 500, 350);
}

void FrameTest::windowPlacement() {
  QFETCH(int, save);
  QFETCH(QString, keys);
  QFETCH(QRect, expected);
  AppFixture fixture;
  fixture.Set("WindowSize", "Save", save);
  if (!keys.isEmpty()) {
    const QStringList values = keys.split(u',');
    const char* names[] = {"NormPosL", "NormPosT", "NormPosR", "NormPosB"};
    for (int i = 0; i < 4; ++i) fixture.Set("WindowSize", names[i], values[i].toStdString());
  }
  QVERIFY(fixture.Start());
  // Position is measured with the window's border, size without it, the same mixture that move()
  // and resize() use and that is stored at exit.
  const QRect placed(fixture.Frame().frameGeometry().topLeft(), fixture.Frame().size());
  if (expected.isNull()) {
    QVERIFY(placed != QRect(40, 50, 600, 400));
  } else {
    QCOMPARE(placed, expected);
  }
}

void FrameTest::placementIsStoredAtExit_data() {
  QTest::addColumn<int>("save");
  QTest::addColumn<bool>("maximised");
  QTest::newRow("saved") << 1 << false;
  QTest::newRow("saved while maximised") << 1 << true;
  QTest::newRow("not saved") << 0 << false;
}

void FrameTest::placementIsStoredAtExit() {
  QFETCH(int, save);
  QFETCH(bool, maximised);
  AppFixture fixture;
  fixture.Set("WindowSize", "Save", save);
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  frame.move(70, 60);
  frame.resize(610, 430);
  QApplication::processEvents();
  // Read back after the events, as the window manager may not give just the numbers asked for.
  const QRect normal(frame.frameGeometry().topLeft(), frame.size());
  if (maximised) {
    // The stored place must be the one to return to, not the maximised one, so normal is taken
    // before this.
    frame.showMaximized();
    QApplication::processEvents();
  }
  QVERIFY(frame.close());
  ProfileFile settings(fixture.settingsPath);
  if (save != 1) {
    QVERIFY(!settings.HasKey("WindowSize", "NormPosL"));
    return;
  }
  // QRect's second point is its last pixel, while R and B are stored one past it, hence the - 1. A
  // corner at 70,60 and a size of 610 by 430 give R = 680 and B = 490, read back as 679 and 489.
  QCOMPARE(QRect(QPoint(settings.GetInt("WindowSize", "NormPosL", -1),
                        settings.GetInt("WindowSize", "NormPosT", -1)),
                 QPoint(settings.GetInt("WindowSize", "NormPosR", -1) - 1,
                        settings.GetInt("WindowSize", "NormPosB", -1) - 1)),
           normal);
}

void FrameTest::aboutBoxIsCentred() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  QRect geometry;
  QRect screen;
  QString caption;
  // The box can be measured only while the action runs, so what is to be checked is copied out
  // before accept() ends it.
  ModalWatch watch([&](QWidget* modal) {
    geometry = QRect(modal->pos(), modal->size());  // outer corner, inner size
    screen = modal->screen()->geometry();
    caption = modal->objectName();
    static_cast<QDialog*>(modal)->accept();
  });
  fixture.Frame().Action(cmd::kAbout)->trigger();
  QCOMPARE(caption, QString("aboutBox"));
  QCOMPARE(geometry.x(), screen.x() + (screen.width() - geometry.width()) / 2);
  QCOMPARE(geometry.y(), screen.y() + (screen.height() - geometry.height()) / 2);
}

void FrameTest::helpOpensTheContents() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  fixture.Frame().Action(cmd::kHelpContents)->trigger();
  HelpWindow* help = fixture.Application().Help();
  QVERIFY(help != nullptr);
  QVERIFY(help->isVisible());
  QCOMPARE(help->Browser()->source().fileName(), QString("index.html"));
  QVERIFY(help->Browser()->toPlainText().contains("WordProbe"));
  QCOMPARE(fixture.ui.messages.size(), size_t{0});
}

void FrameTest::secondStartEndsSilently() {
  AppFixture first;
  QVERIFY(first.Start());
  {
    // Same settings file and lock folder: the second start ends at once.
    ApplicationSetup setup;
    setup.settingsPath = first.settingsPath;
    setup.lockDirectory = QString::fromStdString(first.dir.Path());
    RecordingFrontEnd ui;
    setup.frontEnd = &ui;
    // Counted before the second application is built, so that a window it opened at any stage
    // would show.
    const int windowsBefore = QApplication::topLevelWidgets().size();
    CNarudicApplication second(setup);
    // False without a message: the first copy, still running in this process, holds the lock.
    QVERIFY(!second.InitInstance());
    QVERIFY(second.MainFrame() == nullptr);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    QCOMPARE(ui.messages.size(), size_t{0});
  }
  // A lock file left behind by a program that has ended is taken over.
  const QString lockDir = QString::fromStdString(first.dir.Path()) + "stale";
  QDir().mkpath(lockDir);
  const std::string some = first.dir.Path() + "some/NARUDIC.INI";
  QDir().mkpath(QString::fromStdString(first.dir.Path()) + "some");
  const QString lockPath = SingleInstanceLock::LockPath(lockDir, some);
  // An empty file at the lock's path, with no program holding it, plays the one left behind.
  QFile left(lockPath);
  QVERIFY(left.open(QIODevice::WriteOnly));
  left.close();
  SingleInstanceLock lock;
  QVERIFY(lock.Acquire(lockDir, some));
  SingleInstanceLock again;
  // While lock holds it, a second object is refused even within one process.
  QVERIFY(!again.Acquire(lockDir, some));
  SingleInstanceLock otherSettings;
  // The lock goes by settings file as well as by folder, so a copy with other settings may run
  // beside it.
  QVERIFY(otherSettings.Acquire(lockDir, first.dir.Path() + "other/NARUDIC.INI"));
}

void FrameTest::exitAsksAndRespectsCancelAndBusy() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  AddEntries(fixture.ActiveDocument(), {"unsaved\r\n"});

  fixture.App().m_busy = 1;
  // While busy the exit is dropped without a question, although there are unsaved entries.
  frame.Action(cmd::kExit)->trigger();
  QVERIFY(frame.isVisible());
  QCOMPARE(fixture.ui.messages.size(), size_t{0});
  fixture.App().m_busy = 0;

  fixture.ui.answer = MsgAnswer::Cancel;
  // Cancel ends the whole exit: the frame stays and so does the document.
  frame.Action(cmd::kExit)->trigger();
  QVERIFY(frame.isVisible());
  QCOMPARE(fixture.ui.messages, std::vector<std::string>{"Narudi1 への変更を保存しますか?"});
  QCOMPARE(frame.MdiArea()->subWindowList().size(), 1);

  fixture.ui.answer = MsgAnswer::No;
  frame.Action(cmd::kExit)->trigger();
  QVERIFY(!frame.isVisible());
  QCOMPARE(fixture.ui.messages.size(), size_t{2});
  QVERIFY(fixture.Application().DocTemplate().Documents().empty());
}

void FrameTest::pumpIsThrottledAndIgnoresAccelerators() {
  QtFrontEnd frontEnd;
  QWidget window;
  auto* action = new QAction(&window);
  action->setShortcut(QKeySequence("S"));
  window.addAction(action);
  // Registers the action as one of the accelerators that keys taken by the pump must not set off.
  QtFrontEnd::MarkAccelerator(action);
  int triggered = 0;
  connect(action, &QAction::triggered, [&] { ++triggered; });
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));

  // A key taken by the pump does not reach the accelerator table.
  QTest::qWait(20);
  // The event queue owns a posted event and deletes it, so each press needs a new one.
  QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_S, {}, "s"));
  frontEnd.PumpOneMessage();
  QCOMPARE(triggered, 0);
  QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_S, {}, "s"));
  // The same key through the normal loop does trigger the action, which shows that the 0 above is
  // due to the pump.
  QCoreApplication::processEvents();
  QCOMPARE(triggered, 1);

  // Calls in quick succession process the events only now and then.
  int delivered = 0;
  QObject counter;
  // Zero timers fire only when events are processed, so a rise in delivered tells which calls did
  // so.
  QTimer::singleShot(0, &counter, [&] { ++delivered; });
  QTest::qWait(20);
  int processed = 0;
  for (int i = 0; i < 1000; ++i) {
    const int before = delivered;
    QTimer::singleShot(0, &counter, [&] { ++delivered; });
    frontEnd.PumpOneMessage();
    // A call that processes events can fire several waiting timers at once, so calls are counted,
    // not timers.
    processed += delivered > before;
  }
  QVERIFY2(processed >= 1, "the first call after a pause processes the events");
  QVERIFY2(processed < 500, qPrintable(QString::number(processed)));
}

void FrameTest::messageBoxesFitCaptionAndLines_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("short") << QStringLiteral("選択していませんよ!!");
  QTest::newRow("a long first line") << QStringLiteral(
      "画面更新のヒット数に、シフトJIS(コードページ932)で表せない文字が含まれています(^_^;)\n"
      "別の文字に置き換えてください。");
}

void FrameTest::messageBoxesFitCaptionAndLines() {
  QFETCH(QString, text);
  QtFrontEnd frontEnd;
  int width = 0;
  int labelHeight = 0;
  QFont font;
  ModalWatch watch([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // A failed QVERIFY would only leave this lambda, and the box would go on waiting.
    if (box == nullptr) qFatal("no message box");
    width = box->width();
    // Qt's own name for the label that holds the text of a message box.
    QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    font = label->font();
    labelHeight =
        label->height() - label->contentsMargins().top() - label->contentsMargins().bottom();
    box->button(QMessageBox::Ok)->click();
  });
  // Returns only after the watch has clicked OK; the box is no longer open by then, hence the
  // copies.
  frontEnd.MessageBox(text.toStdString(), "WordProbe", MsgButtons::Ok);
  QVERIFY(watch.Fired());
  // A text with n line breaks has n + 1 lines and must stay below n + 2 line heights: one wrapped
  // line more would reach the limit. For the short text that is under 2 lines, for the long one
  // under 3.
  const QFontMetrics metrics(font);
  // The caption has room beside the window manager's buttons...
  QVERIFY(width >= QFontMetrics(QApplication::font()).horizontalAdvance("WordProbe") + 160);
  // ...and every line of the message stays one line.
  QVERIFY2(labelHeight < metrics.lineSpacing() * (text.count(u'\n') + 2),
           qPrintable(QString("%1 %2").arg(labelHeight).arg(metrics.lineSpacing())));
}

void FrameTest::standardKeys() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  // Keys go to the active window; a closed dialog may leave none active.
  auto press = [&](QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    frame.activateWindow();
    // qFatal, because a failed check here would leave the lambda alone and the test would go on.
    if (!QTest::qWaitForWindowActive(&frame)) qFatal("the frame did not become active");
    QTest::keyClick(target, key, modifiers);
  };

  QString opened;
  {
    ModalWatch watch([&](QWidget* modal) {
      opened = modal->metaObject()->className();
      static_cast<QDialog*>(modal)->reject();
    });
    // Ctrl+F is not in the action's list of shortcuts, yet opens the same dialog as S.
    press(&fixture.ActiveView(), Qt::Key_F, Qt::ControlModifier);
  }
  QCOMPARE(opened, QString("CSearchDlg"));

  press(&fixture.ActiveView(), Qt::Key_Escape, {});
  QCOMPARE(fixture.App().m_stop, int16_t{1});

  press(&fixture.ActiveView(), Qt::Key_W, Qt::ControlModifier);
  FlushDeletes();
  QCOMPARE(frame.MdiArea()->subWindowList().size(), 0);

  // The view went with its window, so the frame itself gets this key.
  press(&frame, Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(!frame.isVisible());
}

void FrameTest::escapeStopsARunningSearch() {
  // While a search runs, keys reach the program through the pump, which keeps
  // the accelerators away; Escape must still come through.
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  frame.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&frame));
  QtFrontEnd pump;
  QTest::qWait(20);  // past the pump's interval
  QWidget* view = &fixture.ActiveView();
  QCoreApplication::postEvent(view,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier));
  // Both keys wait in the queue for the one call: Ctrl+F has to be dropped and Escape to set
  // m_stop.
  QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
  pump.PumpOneMessage();
  QCOMPARE(fixture.App().m_stop, int16_t{1});
  QVERIFY(QApplication::activeModalWidget() == nullptr);  // no search dialog from the pump
}

void FrameTest::statusBarCountsTheEntries() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  auto* pane = frame.statusBar()->findChild<QLabel*>("entriesPane");
  QVERIFY(pane != nullptr);
  QCOMPARE(pane->text(), QStringLiteral("0 件"));
  AddEntries(fixture.ActiveDocument(), {"apple\r\n", "pie\r\n"});
  fixture.ActiveDocument().UpdateAllViews();  // as a search does when it ends
  QCOMPARE(pane->text(), QStringLiteral("2 件"));
  // A second window on a new document counts its own entries.
  fixture.Application().OnFileNew();
  QCOMPARE(pane->text(), QStringLiteral("0 件"));
  // The pane follows the active window, so going back shows the first document's count without a
  // further update.
  frame.MdiArea()->activatePreviousSubWindow();
  QCOMPARE(pane->text(), QStringLiteral("2 件"));
}

void FrameTest::tabViewIsStoredAndApplied() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  CMainFrame& frame = fixture.Frame();
  QCOMPARE(frame.MdiArea()->viewMode(), QMdiArea::SubWindowView);  // windows by default
  frame.Action(cmd::kTabView)->trigger();
  QCOMPARE(frame.MdiArea()->viewMode(), QMdiArea::TabbedView);
  // Stored at the moment of the change, not at exit. The default of -1 is neither 0 nor 1, so a
  // missing key would be noticed.
  QCOMPARE(fixture.App().GetProfileInt("Options", "TabView", -1), 1);
  frame.Action(cmd::kTabView)->trigger();
  QCOMPARE(frame.MdiArea()->viewMode(), QMdiArea::SubWindowView);
  QCOMPARE(fixture.App().GetProfileInt("Options", "TabView", -1), 0);

  AppFixture tabbed;
  // Stored before the start, so that the frame has to read it and set both the view and the menu's
  // check mark.
  tabbed.Set("Options", "TabView", 1);
  QVERIFY(tabbed.Start());
  QCOMPARE(tabbed.Frame().MdiArea()->viewMode(), QMdiArea::TabbedView);
  QVERIFY(tabbed.Frame().Action(cmd::kTabView)->isChecked());
}

void FrameTest::secondStartHandsItsWordToTheRunningCopy() {
  AppFixture first;
  first.dir.Write("dict/NARUTEST.DIC", "cat : neko\r\ndog : inu\r\n");
  first.Set(kSlotMain, "Dir", first.dir.Path() + "dict/");
  // Together with Dir this registers the file written above for the search: NARU*.DIC covers
  // NARUTEST.DIC.
  first.Set(kSlotMain, "Filename", "NARU*.DIC");
  QVERIFY(first.Start());
  ApplicationSetup setup;
  setup.settingsPath = first.settingsPath;
  setup.lockDirectory = QString::fromStdString(first.dir.Path());
  RecordingFrontEnd ui;
  setup.frontEnd = &ui;
  CNarudicApplication second(setup);
  QVERIFY(!second.InitInstance());
  QVERIFY(second.AnotherCopyRuns());
  QVERIFY(second.HandWordToRunningCopy("dog"));
  // Both copies live in this process, so the running one takes the word and searches only while
  // events are processed; QTRY_COMPARE does that as it waits.
  QTRY_COMPARE(first.ActiveDocument().Results().GetCount(), size_t{1});
  QCOMPARE(first.ActiveDocument().Results().GetAt(0), std::string("dog : inu\r\n"));
  QVERIFY(second.MainFrame() == nullptr);  // the second start opened nothing
  // Where no copy listens, handing over fails instead of waiting.
  QVERIFY(!HandToRunningCopy(QString::fromStdString(first.dir.Path()) + "none.socket", "dog"));
}

QTEST_MAIN(FrameTest)
#include "frame_test.moc"
