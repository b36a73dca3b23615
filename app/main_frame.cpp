/*
 * Builds the main window and routes its commands. Menu entries, keys, tool-bar buttons and the
 * popup all end in OnCommand, which asks IsCommandEnabled again and then calls the application,
 * the document template, the MDI area or the active view. UpdateCommandUi applies the same test to
 * the actions, so what looks enabled and what runs agree. The constructor makes actions and menus;
 * Create must follow, as it adds the bars and applies the stored settings. Closing saves documents
 * first, then the placement, and destroys the child windows last.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <string>

#include "app/child_frame.h"
#include "app/doc_template.h"
#include "app/dropped_files.h"
#include "app/icons.h"
#include "app/lock_keys.h"
#include "app/narudic_application.h"
#include "app/qt_front_end.h"
#include "app/recent_file_list.h"
#include "common/commands.h"
#include "common/widget_text.h"
#include "dialogs/profile_writer.h"
#include "dialogs/search_dlg.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "platform/profile_file.h"
#include "view/narudic_view.h"

namespace {

const QString kFrameTitle = QStringLiteral("WordProbe for Win16");
constexpr std::string_view kPlacementSection = "WindowSize";
// "Options" / "TabView": 1 shows the result windows as tabs.
constexpr std::string_view kTabViewKey = "TabView";
// The minimums apply to a stored rectangle, so an empty or reversed one still gives a window of
// 160 x 100.
constexpr int kMinimumWidth = 160;
constexpr int kMinimumHeight = 100;
constexpr int kRecentNameChars = 48;  // longer paths are shortened in the menu

// Menu texts. The access letter of "名前(&Xﾖ)" is underlined as the letter
// between the 0x1E and 0x1F bytes of the old menus was; text after a tab shows
// in the shortcut column as it stands.
struct CommandText {
  int command;
  const char* text;
};

// CreateActions makes one shared action per row, and other code fetches them with at(), which
// throws for a command without a row. The rows with empty text are needed too: the recent files
// get their text later, and the pane commands exist for their keys.
constexpr CommandText kMenuTexts[] = {
    {cmd::kFileNew, "新規作成(&Nｼ)\tCtrl+N"},
    {cmd::kFileOpen, "開く(&Oﾋ)...\tCtrl+O"},
    {cmd::kFileClose, "閉じる(&Cﾄ)"},
    {cmd::kFileSave, "上書き保存(&Sｳ)\tCtrl+S"},
    {cmd::kFileSaveAs, "名前を付けて保存(&Aﾅ)..."},
    {cmd::kPrint, "印刷(&Pｲ)...\tCtrl+P"},
    {cmd::kPrintPreview, "印刷プレビュー(&Vﾚ)"},
    {cmd::kPrintSetup, "プリンタの設定(&Rﾌ)..."},
    {cmd::kEditor, "エディタの指定"},
    {cmd::kExit, "終了(&Xﾘ)"},
    {cmd::kEditUndo, "アンドゥ(&Uｱ)\tCtrl+Z"},
    {cmd::kEditCut, "切り取り(&Tｷ)\tCtrl+X"},
    {cmd::kEditCopy, "コピー(&Cｺ)\tCtrl+C"},
    {cmd::kEditPaste, "貼り付け(&Pﾊ)\tCtrl+V"},
    {cmd::kDeleteResults, "結果削除"},
    {cmd::kStop, "検索中止"},
    {cmd::kDuplicateCheck, "重複チェック"},
    {cmd::kSort, "結果ソート"},
    {cmd::kWordGroups, "単語ｸﾞﾙｰﾌﾟ編集"},
    {cmd::kSearch, "検索(&S)"},
    {cmd::kNarrow, "絞込み"},
    {cmd::kOptions, "検索ｵﾌﾟｼｮﾝ設定"},
    {cmd::kEditOptions, "編集ｵﾌﾟｼｮﾝ指定"},
    {cmd::kTextColor, "文字色"},
    {cmd::kBackColor, "背景色"},
    {cmd::kHighlightTextColor, "反転文字色"},
    {cmd::kHighlightBackColor, "反転背景色"},
    {cmd::kToolBar, "ツールバー(&Tﾊ)"},
    {cmd::kStatusBar, "ステータス バー(&Sｽ)"},
    {cmd::kTabView, "タブで表示(&Bﾀ)"},
    {cmd::kMarkKeywords, "キーワードを強調(&Kｷ)"},
    {cmd::kWindowNew, "新しいウィンドウを開く(&Nｱ)"},
    {cmd::kWindowCascade, "重ねて表示(&Cｶ)"},
    {cmd::kWindowTile, "並べて表示(&Tﾅ)"},
    {cmd::kWindowArrange, "アイコンの整列(&Aｾ)"},
    {cmd::kHelpContents, "目次\t(F1)"},
    {cmd::kAbout, "バージョン情報(&Aﾊ)..."},
    {cmd::kRecentFile1, ""},
    {cmd::kRecentFile1 + 1, ""},
    {cmd::kRecentFile1 + 2, ""},
    {cmd::kRecentFile1 + 3, ""},
    {cmd::kNextPane, ""},
    {cmd::kPreviousPane, ""},
};

// The accelerator table.
struct Accelerator {
  int command;
  // An unused second place holds a default combination, whose key is Key_unknown; CreateActions
  // leaves it out.
  QKeyCombination keys[2];
};

constexpr Accelerator kAccelerators[] = {
    {cmd::kEditCopy, {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert}},
    {cmd::kFileNew, {Qt::CTRL | Qt::Key_N, {}}},
    {cmd::kFileOpen, {Qt::CTRL | Qt::Key_O, {}}},
    {cmd::kPrint, {Qt::CTRL | Qt::Key_P, {}}},
    {cmd::kSearch, {QKeyCombination(Qt::Key_S), {}}},
    {cmd::kFileSave, {Qt::CTRL | Qt::Key_S, {}}},
    {cmd::kEditPaste, {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert}},
    {cmd::kEditCut, {Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete}},
    {cmd::kEditUndo, {Qt::CTRL | Qt::Key_Z, Qt::ALT | Qt::Key_Backspace}},
    {cmd::kHelpContents, {QKeyCombination(Qt::Key_F1), {}}},
    {cmd::kNextPane, {QKeyCombination(Qt::Key_F6), {}}},
    {cmd::kPreviousPane, {Qt::SHIFT | Qt::Key_F6, {}}},
};

// Keys that desktop programs share, beside the accelerator table: exit, stop
// a running search, search, close the window. Escape is seen while a search
// runs, the others only between commands, as the accelerators are.
struct StandardKey {
  int command;
  QKeyCombination key;
  bool duringSearch;
};

constexpr StandardKey kStandardKeys[] = {
    {cmd::kExit, Qt::CTRL | Qt::Key_Q, false},
    {cmd::kStop, QKeyCombination(Qt::Key_Escape), true},
    {cmd::kSearch, Qt::CTRL | Qt::Key_F, false},
    {cmd::kFileClose, Qt::CTRL | Qt::Key_W, false},
};

// The tool bar's sixteen slots; 0 is a gap.
constexpr int kToolBarSlots[] = {
    cmd::kFileNew,
    cmd::kFileOpen,
    cmd::kFileSave,
    0,
    cmd::kEditCut,
    cmd::kEditCopy,
    cmd::kEditPaste,
    0,
    cmd::kPrint,
    0,
    cmd::kSearch,
    cmd::kNarrow,
    cmd::kStop,
    cmd::kDeleteResults,
    0,
    cmd::kAbout,
};

// The popup menu of the results view; 0 opens a submenu of the items that
// follow up to the next 0 or the end, named by the text.
struct PopupItem {
  int command;
  const char* text;
  // Null puts the item in the popup itself; items with the same title share one submenu.
  const char* submenu;
};

constexpr PopupItem kPopupItems[] = {
    {cmd::kSearch, "検索", nullptr},
    {cmd::kNarrow, "絞込み", nullptr},
    {cmd::kOptions, "ｵﾌﾟｼｮﾝ", nullptr},
    {cmd::kDuplicateCheck, "重複ﾁｪｯｸ", "編集"},
    {cmd::kWordGroups, "単語ｸﾞﾙｰﾌﾟ編集", "編集"},
    {cmd::kTextColor, "文字色", "色設定"},
    {cmd::kBackColor, "背景色", "色設定"},
    {cmd::kHelpContents, "ﾍﾙﾌﾟ", nullptr},
};

bool IsRecentFile(int command) {
  // The range is half-open: kRecentFile1 + kRecentFileCount is the first number past the list.
  return command >= cmd::kRecentFile1 && command < cmd::kRecentFile1 + cmd::kRecentFileCount;
}

QString ShortPath(const QString& path) {
  if (path.size() <= kRecentNameChars) return path;
  const QString name = QFileInfo(path).fileName();
  // The 4 stands for "..." and "/". A 60-character path with a 10-character name keeps 48 - 10 - 4
  // = 34 characters in front, 48 in all. A very long name leaves 0 in front and is itself not cut.
  const int keep = std::max(0, kRecentNameChars - static_cast<int>(name.size()) - 4);
  return path.left(keep) + QStringLiteral("...") + u'/' + name;
}

// A menu text without its access letter, dots and keys: "検索(&S)" gives "検索".
QString ButtonName(const QString& menuText) {
  const qsizetype end = menuText.indexOf(QRegularExpression(QStringLiteral("[(\\t.]")));
  // Without any of these characters the whole text is the name, as with "絞込み".
  return end < 0 ? menuText : menuText.left(end);
}

QLabel* NewPane(QWidget* parent, const QString& name, const QString& widest) {
  auto* pane = new QLabel(parent);
  pane->setObjectName(name);
  pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pane->setAlignment(Qt::AlignCenter);
  // Sized for the widest text, so the pane keeps its width and its neighbours stay in place when
  // the text is cleared.
  pane->setMinimumWidth(QFontMetrics(pane->font()).horizontalAdvance(widest) + 8);
  return pane;
}

}  // namespace

CMainFrame::CMainFrame(CNarudicApplication& application)
    : m_application(application), m_mdiArea(new QMdiArea(this)) {
  setObjectName(QStringLiteral("mainFrame"));
  setWindowIcon(ApplicationIcon());
  m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
  m_mdiArea->setBackground(QColor(128, 128, 128));
  setCentralWidget(m_mdiArea);
  setAcceptDrops(true);
  // The title and most of the enabled states depend on the active window, so both are refreshed
  // whenever it changes.
  connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] {
    UpdateCommandUi();
    UpdateTitle();
  });
  // The actions come first because both menu builders look them up in m_actions.
  CreateActions();
  CreateMenus();
  CreatePopupMenu();
  UpdateTitle();
  // Installed on the application, the filter sees events of other widgets as well. It reads
  // m_popup, so the popup menu has to exist before this line.
  qApp->installEventFilter(this);
}

CMainFrame::~CMainFrame() {
  qApp->removeEventFilter(this);
  // The child windows are destroyed after this body, by the base classes, and still report to the
  // template; the null pointer keeps it from calling back into a half-destroyed frame.
  m_application.DocTemplate().SetMainFrame(nullptr);
}

QString CMainFrame::IdleText() {
  return QStringLiteral("がんばろう! KOBE");
}

QAction* CMainFrame::MakeAction(int command, const QString& text) {
  auto* action = new QAction(text, this);
  action->setObjectName(QString::number(command));
  action->setStatusTip(QString::fromUtf8(cmd::PromptOf(command).data(),
                                         static_cast<int>(cmd::PromptOf(command).size())));
  // triggered follows user actions, not setChecked(), so code can set a check mark without running
  // the command.
  connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
  return action;
}

void CMainFrame::CreateActions() {
  for (const CommandText& entry : kMenuTexts) {
    QAction* action = MakeAction(entry.command, QString::fromUtf8(entry.text));
    m_actions[entry.command] = action;
    addAction(action);  // the keys work whichever menu bar is shown
  }
  for (const Accelerator& accelerator : kAccelerators) {
    QList<QKeySequence> keys;
    for (QKeyCombination combination : accelerator.keys) {
      if (combination.key() != Qt::Key_unknown) keys << QKeySequence(combination);
    }
    // The row's keys replace the shortcuts of the shared action as a whole, which is why both keys
    // of a command stand in one row.
    QAction* action = m_actions.at(accelerator.command);
    action->setShortcuts(keys);
    QtFrontEnd::MarkAccelerator(action);
  }
  for (const StandardKey& standard : kStandardKeys) {
    // Where the platform's own close key of a child window is the same key, that
    // one closes the window; a second binding would make the key do nothing.
    if (standard.command == cmd::kFileClose &&
        QKeySequence::keyBindings(QKeySequence::Close).contains(QKeySequence(standard.key))) {
      continue;
    }
    // A separate action leaves the accelerator keys alone: search keeps S and gains Ctrl+F. It is
    // in neither m_actions nor m_mirrors, so UpdateCommandUi does not disable it and OnCommand has
    // to refuse the command when it does not apply.
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("key") + QString::number(standard.command));
    action->setShortcut(QKeySequence(standard.key));
    connect(action, &QAction::triggered, this,
            [this, command = standard.command] { OnCommand(command); });
    // Escape is the one row with duringSearch set, so its action is the one left unmarked.
    if (!standard.duringSearch) QtFrontEnd::MarkAccelerator(action);
    addAction(action);
  }
  // A checkable action flips before it emits triggered, so OnCommand already reads the new state
  // from isChecked().
  m_actions.at(cmd::kTabView)->setCheckable(true);
  m_actions.at(cmd::kMarkKeywords)->setCheckable(true);
  m_actions.at(cmd::kToolBar)->setCheckable(true);
  m_actions.at(cmd::kStatusBar)->setCheckable(true);
  // Stands in the place of the recent files while there are none; UpdateRecentFileActions shows
  // and hides it.
  m_noRecentFiles = new QAction(QStringLiteral("以前開いたファイル"), this);
  m_noRecentFiles->setEnabled(false);
}

QAction* CMainFrame::MirrorAction(int command) {
  QAction* action = MakeAction(command, m_actions.at(command)->text());
  // Recorded so that UpdateCommandUi enables and disables the copy along with the shared action;
  // the text is copied only once, here.
  m_mirrors.emplace_back(command, action);
  return action;
}

QMenu* CMainFrame::NewMenu(const QString& title) {
  auto* menu = new QMenu(title, this);
  // Refreshing just before the menu opens catches changes that sent no signal to the frame.
  connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
  return menu;
}

void CMainFrame::AddRecentFiles(QMenu* menu) {
  // The placeholder and all the file entries are added to the menu once; later only their
  // visibility changes.
  menu->addAction(m_noRecentFiles);
  for (int i = 0; i < cmd::kRecentFileCount; ++i)
    menu->addAction(m_actions.at(cmd::kRecentFile1 + i));
}

void CMainFrame::CreateMenus() {
  // In these lists 0 gives a separator, and kRecentFile1 stands for the whole block of recent
  // files.
  auto add = [this](QMenu* menu, std::initializer_list<int> commands) {
    for (int command : commands) {
      if (command == 0) {
        menu->addSeparator();
      } else if (IsRecentFile(command)) {
        AddRecentFiles(menu);
      } else {
        menu->addAction(m_actions.at(command));
      }
    }
  };

  // While no results document is open.
  QMenu* file = NewMenu(QStringLiteral("ﾌｧｲﾙ(&Fﾌ)"));
  add(file,
      {cmd::kFileNew, cmd::kFileOpen, 0, cmd::kPrintSetup, 0, cmd::kRecentFile1, 0, cmd::kExit});
  QMenu* view = NewMenu(QStringLiteral("表示(&Vﾋ)"));
  add(view, {cmd::kToolBar, cmd::kStatusBar, 0, cmd::kTabView});
  m_noDocumentMenus = {file->menuAction(), view->menuAction()};

  // While a results document is open.
  QMenu* docFile = NewMenu(QStringLiteral("ﾌｧｲﾙ(&Fﾌ)"));
  add(docFile, {cmd::kFileNew, cmd::kFileOpen, cmd::kFileClose, cmd::kFileSave, cmd::kFileSaveAs, 0,
                cmd::kPrint, cmd::kPrintPreview, cmd::kPrintSetup, 0, cmd::kEditor, 0,
                cmd::kRecentFile1, 0, cmd::kExit});
  QMenu* edit = NewMenu(QStringLiteral("編集(&Eｼ)"));
  add(edit,
      {cmd::kEditUndo, 0, cmd::kEditCut, cmd::kEditCopy, cmd::kEditPaste, 0, cmd::kDeleteResults,
       cmd::kStop, cmd::kDuplicateCheck, cmd::kSort, 0, cmd::kWordGroups});
  QMenu* options = NewMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
  add(options, {cmd::kOptions, cmd::kEditOptions});
  QMenu* colors = NewMenu(QStringLiteral("色指定"));
  add(colors,
      {cmd::kTextColor, cmd::kBackColor, cmd::kHighlightTextColor, cmd::kHighlightBackColor});
  options->addMenu(colors);
  QMenu* docView = NewMenu(QStringLiteral("表示(&Vﾋ)"));
  add(docView, {cmd::kToolBar, cmd::kStatusBar, 0, cmd::kTabView, cmd::kMarkKeywords});
  m_windowMenu = NewMenu(QStringLiteral("ｳｨﾝﾄﾞｳ(&Wｳ)"));
  // These four entries are fixed; UpdateWindowList puts the open windows below them each time the
  // menu opens.
  add(m_windowMenu, {cmd::kWindowNew, cmd::kWindowCascade, cmd::kWindowTile, cmd::kWindowArrange});
  connect(m_windowMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateWindowList);
  // Search and Narrow stand in the menu bar itself, where an action with a
  // picture would show the picture: they get actions of their own there.
  m_documentMenus = {docFile->menuAction(),      edit->menuAction(),    MirrorAction(cmd::kSearch),
                     MirrorAction(cmd::kNarrow), options->menuAction(), docView->menuAction(),
                     m_windowMenu->menuAction()};

  // Help ends both menu bars. (A maximised child window puts its buttons in
  // the menu bar's corner, so the menu cannot stand there.)
  QMenu* help = NewMenu(QStringLiteral("ﾍﾙﾌﾟ(&Hﾍ)"));
  add(help, {cmd::kHelpContents, cmd::kAbout});
  m_noDocumentMenus << help->menuAction();
  m_documentMenus << help->menuAction();

  // The bar starts with the menus for no document; UpdateMenuBar exchanges them when the first
  // document appears or the last one goes.
  menuBar()->addActions(m_noDocumentMenus);
}

void CMainFrame::CreatePopupMenu() {
  m_popup = new QMenu(this);
  m_popup->setObjectName(QStringLiteral("112"));
  std::map<std::string_view, QMenu*> submenus;
  for (const PopupItem& item : kPopupItems) {
    QMenu* menu = m_popup;
    if (item.submenu != nullptr) {
      // The reference is to the map's own entry, which starts as null. The first item titled "編集"
      // creates the submenu and stores it there, and the second finds it.
      QMenu*& submenu = submenus[item.submenu];
      if (submenu == nullptr) submenu = m_popup->addMenu(QString::fromUtf8(item.submenu));
      menu = submenu;
    }
    // The popup has its own shorter texts, so it needs actions of its own, listed in m_mirrors to
    // keep their enabled state current.
    QAction* action = MakeAction(item.command, QString::fromUtf8(item.text));
    menu->addAction(action);
    m_mirrors.emplace_back(item.command, action);
  }
}

void CMainFrame::ShowPopupMenu(QPoint globalPos) {
  // The popup is not made by NewMenu, so nothing refreshes its items on opening except this call.
  UpdateCommandUi();
  m_popup->popup(globalPos);
}

bool CMainFrame::CreateToolBar() {
  auto* toolBar = new QToolBar(QStringLiteral("ツールバー"), this);
  toolBar->setObjectName(QString::number(cmd::kToolBar));
  toolBar->setMovable(false);
  toolBar->setFloatable(false);
  toolBar->setIconSize(QSize(16, 15));
  // QMainWindow's own context menu lists this switch. Hidden, it cannot hide the bar behind the
  // back of the kToolBar action, whose check mark would then be wrong.
  toolBar->toggleViewAction()->setVisible(false);
  for (int command : kToolBarSlots) {
    if (command == 0) {
      toolBar->addSeparator();
      continue;
    }
    QAction* action = m_actions.at(command);
    action->setIcon(ToolBarIcon(command));
    action->setIconVisibleInMenu(false);
    // The shared action's text holds the access letter and perhaps a key, which have no place in a
    // tool tip.
    action->setToolTip(ButtonName(action->text()));
    toolBar->addAction(action);
  }
  addToolBar(Qt::TopToolBarArea, toolBar);
  QAction* toggle = m_actions.at(cmd::kToolBar);
  toggle->setChecked(true);
  // The visibility hangs on toggled, so it follows the check mark however that changes, and
  // OnCommand has nothing left to do for the bar.
  connect(toggle, &QAction::toggled, toolBar, &QToolBar::setVisible);
  return true;
}

bool CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QString::number(cmd::kStatusBar));
  m_messagePane = new QLabel(IdleText(), bar);
  m_messagePane->setObjectName(QStringLiteral("messagePane"));
  // The stretch of 1 gives the message the spare width and pushes the other panes to the right.
  bar->addWidget(m_messagePane, 1);
  // How many entries the active window lists, as a search leaves them.
  m_entries = NewPane(bar, QStringLiteral("entriesPane"), QStringLiteral("0000000 件"));
  bar->addPermanentWidget(m_entries);
  m_kana = NewPane(bar, QStringLiteral("indicatorKana"), QStringLiteral("KANA"));
  m_caps = NewPane(bar, QStringLiteral("indicatorCaps"), QStringLiteral("CAP"));
  m_num = NewPane(bar, QStringLiteral("indicatorNum"), QStringLiteral("NUM"));
  m_scroll = NewPane(bar, QStringLiteral("indicatorScroll"), QStringLiteral("SCRL"));
  for (QLabel* pane : {m_kana, m_caps, m_num, m_scroll}) bar->addPermanentWidget(pane);
  QAction* toggle = m_actions.at(cmd::kStatusBar);
  toggle->setChecked(true);
  connect(toggle, &QAction::toggled, bar, &QStatusBar::setVisible);
  // Fills the panes at once; otherwise they would stay blank until the next key release or
  // activation.
  UpdateLockIndicators();
  return true;
}

void CMainFrame::UpdateLockIndicators() {
  // The event filter works from the constructor on, so a key may be released before
  // CreateStatusBar has made the panes.
  if (m_kana == nullptr) return;
  const LockKeys keys = CurrentLockKeys();
  m_kana->setText(keys.kana ? QStringLiteral("KANA") : QString());
  m_caps->setText(keys.caps ? QStringLiteral("CAP") : QString());
  m_num->setText(keys.num ? QStringLiteral("NUM") : QString());
  m_scroll->setText(keys.scroll ? QStringLiteral("SCRL") : QString());
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // The second press of a right double click lands on the popup menu that the
  // first press opened: the menu goes and the view looks the word up.
  if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
      m_popup->isVisible() && qobject_cast<QMenu*>(watched) != nullptr) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Only presses that land on a menu while the popup is open get this far. The view then decides
    // by place and time whether the press completes a double click.
    CNarudicView* view = ActiveView();
    const QPoint global = mouse->globalPosition().toPoint();
    if (mouse->button() == Qt::RightButton && view != nullptr &&
        view->TakeSecondRightPress(global, mouse->timestamp())) {
      m_popup->close();
      view->LookUpWordAtGlobal(global);
      // Returning true keeps the press from the menu, where it could otherwise act on an item.
      return true;
    }
  }
  // The indicators follow the lock keys as they are pressed, and whatever
  // happened to them while the program was in the background.
  if (event->type() == QEvent::KeyRelease ||
      (event->type() == QEvent::WindowActivate && watched == this)) {
    UpdateLockIndicators();
  }
  return QMainWindow::eventFilter(watched, event);
}

static QRect PlacementOnScreen(long long left, long long top, long long right, long long bottom) {
  // The stored numbers may be anything: the size is bounded by the screen the
  // window would mostly stand on (a 100000-pixel window is no window), and the
  // window is moved so that it lies on that screen.
  const auto toInt = [](long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
  };
  const QPoint centre(toInt(left + (right - left) / 2), toInt(top + (bottom - top) / 2));
  // The centre picks the screen, so a window that hangs over an edge belongs to the screen with
  // its middle; a centre outside all screens falls back to the primary one.
  const QScreen* screen = QGuiApplication::screenAt(centre);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  // right - left is negative when the stored edges are swapped, and the minimum takes care of that
  // as well.
  long long width = std::max<long long>(kMinimumWidth, right - left);
  long long height = std::max<long long>(kMinimumHeight, bottom - top);
  // Without any screen there is nothing to fit into, so the position stays as stored and only the
  // minimum size applies.
  if (screen == nullptr) return QRect(toInt(left), toInt(top), toInt(width), toInt(height));
  const QRect area = screen->availableGeometry();
  // A stored width of 100000 becomes 1920 on an area 1920 wide. The inner max keeps the minimum
  // width even on an area narrower than 160.
  width = std::min<long long>(width, std::max(kMinimumWidth, area.width()));
  height = std::min<long long>(height, std::max(kMinimumHeight, area.height()));
  // On an area from 0 with width 1920, a window 800 wide may start between 0 and 1120, so a stored
  // left of 1500 gives 1120. The inner max keeps the upper bound from falling below the lower one,
  // which clamp requires, when the window is wider than the area.
  const long long x = std::clamp<long long>(
      left, area.left(), std::max<long long>(area.left(), area.left() + area.width() - width));
  const long long y = std::clamp<long long>(
      top, area.top(), std::max<long long>(area.top(), area.top() + area.height() - height));
  return QRect(toInt(x), toInt(y), toInt(width), toInt(height));
}

void CMainFrame::ApplyWindowPlacement() {
  CNarudicApp& app = m_application.App();
  // Any value but 1, and a missing entry too, means that no placement is kept;
  // StoreWindowPlacement makes the same test, so both sides agree.
  if (app.GetProfileInt(kPlacementSection, "Save", 0) != 1) {
    resize(800, 560);  // the window system chooses the place
    return;
  }
  // Only the normal rectangle has a meaning here: the program is always shown
  // in its normal state at start, which wins over a stored show state.
  const QRect rect = PlacementOnScreen(app.GetProfileInt(kPlacementSection, "NormPosL", 0),
                                       app.GetProfileInt(kPlacementSection, "NormPosT", 0),
                                       app.GetProfileInt(kPlacementSection, "NormPosR", 500),
                                       app.GetProfileInt(kPlacementSection, "NormPosB", 350));
  move(rect.topLeft());  // the window's outer corner, as the stored rectangle has it
  resize(rect.size());
}

void CMainFrame::StoreWindowPlacement() {
  CNarudicApp& app = m_application.App();
  // Returning here leaves the four stored edges untouched while the switch is off.
  if (app.GetProfileInt(kPlacementSection, "Save", 0) != 1) return;
  // The rectangle as the next start applies it: the outer corner and the inner
  // size of the window in its normal state, also while it is maximised.
  const QPoint frameOffset = geometry().topLeft() - pos();
  const QRect normal = isMaximized() || isMinimized() || isFullScreen()
                           ? normalGeometry().translated(-frameOffset)
                           : QRect(pos(), size());
  // The far edges are left + width and top + height, not QRect::right() and bottom(), which are
  // one less. Reading back subtracts the edges, so using those would shrink the window by a pixel
  // at each start.
  const std::string values[] = {std::to_string(normal.left()), std::to_string(normal.top()),
                                std::to_string(normal.left() + normal.width()),
                                std::to_string(normal.top() + normal.height())};
  const ProfileFile::Entry entries[] = {
      {kPlacementSection, "NormPosL", values[0]},
      {kPlacementSection, "NormPosT", values[1]},
      {kPlacementSection, "NormPosR", values[2]},
      {kPlacementSection, "NormPosB", values[3]},
  };
  // All four edges go in one call, with one answer for the lot. A failure is reported but does not
  // hold up the closing that led here.
  if (!app.Profile().WriteStrings(entries)) {
    app.Complain("ウィンドウの位置を保存できませんでした(;_;)\n" + app.Profile().Path() + "\n" +
                 app.Profile().LastError());
  }
}

void CMainFrame::StoreSwitch(std::string_view key, int command) {
  CNarudicApp& app = m_application.App();
  // The value comes from the action's check mark, so the action must have flipped before this is
  // called. When writing fails, the switch still holds for the running program.
  if (!app.WriteProfileInt(section::kOptions, key, m_actions.at(command)->isChecked() ? 1 : 0)) {
    app.Complain("設定ファイルに書き込めませんでした(;_;)\n" + app.Profile().Path() + "\n" +
                 app.Profile().LastError());
  }
}

void CMainFrame::ApplyTabView(bool tabs) {
  m_mdiArea->setViewMode(tabs ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
  m_mdiArea->setTabsClosable(tabs);
  m_mdiArea->setTabsMovable(tabs);
  // setChecked() makes the start-up call and the menu command end in the same state; it does not
  // emit triggered, so nothing is stored again.
  m_actions.at(cmd::kTabView)->setChecked(tabs);
}

bool CMainFrame::Create() {
  if (!CreateToolBar() || !CreateStatusBar()) return false;
  // A missing entry means 0 here, so windows are the default; for the keyword marks below the
  // default is 1, which is on.
  ApplyTabView(m_application.App().GetProfileInt(section::kOptions, kTabViewKey, 0) == 1);
  m_actions.at(cmd::kMarkKeywords)
      ->setChecked(m_application.App().GetProfileInt(section::kOptions, kMarkKeywordsKey, 1) == 1);
  ApplyWindowPlacement();
  // The status-bar panes exist by now, so this first refresh can fill in the entry count too.
  UpdateCommandUi();
  return true;
}

void CMainFrame::AddChildFrame(CChildFrame* frame) {
  // The frame is a QMdiSubWindow already, so the area takes it as it is instead of wrapping it in
  // another one.
  m_mdiArea->addSubWindow(frame);
  CNarudicView* view = &frame->View();
  // The connections go from the view to this frame, so they end by themselves when either of the
  // two is destroyed.
  connect(view, &CNarudicView::DocumentChanged, this, &CMainFrame::UpdateCommandUi);
  connect(view, &CNarudicView::TitleChanged, this, &CMainFrame::UpdateTitle);
  connect(view, &CNarudicView::PopupMenuRequested, this, &CMainFrame::ShowPopupMenu);
  // An area of 1000 x 800 gives a window of 750 x 600.
  frame->resize(m_mdiArea->size() * 3 / 4);
  frame->show();
  m_mdiArea->setActiveSubWindow(frame);
  // Comes last, so that the menus, the enabled states and the title are worked out with the new
  // window in place.
  OnDocumentsChanged();
}

CNarudicView* CMainFrame::ActiveView() const {
  // The current window stays the frame's active one while another program or
  // window of ours has the focus.
  auto* frame = qobject_cast<CChildFrame*>(m_mdiArea->currentSubWindow());
  // A frame being destroyed can still be the current one after its view has gone, hence the
  // HasView() test; callers must expect null.
  return frame != nullptr && frame->HasView() ? &frame->View() : nullptr;
}

CNarudicDoc* CMainFrame::ActiveDocument() const {
  CNarudicView* view = ActiveView();
  return view != nullptr ? &view->GetDocument() : nullptr;
}

QAction* CMainFrame::Action(int command) const {
  const auto found = m_actions.find(command);
  // Gives null for an unknown command, where m_actions.at() would throw.
  return found != m_actions.end() ? found->second : nullptr;
}

bool CMainFrame::IsCommandEnabled(int command) const {
  CNarudicView* view = ActiveView();
  const qsizetype windows = m_mdiArea->subWindowList().size();
  if (IsRecentFile(command)) {
    // The index must be below the number of stored paths, so OnCommand passes on only indexes that
    // have a path.
    return static_cast<size_t>(command - cmd::kRecentFile1) <
           m_application.RecentFiles().Paths().size();
  }
  switch (command) {
    case cmd::kFileNew:
    case cmd::kPrintSetup:
    case cmd::kExit:
    case cmd::kAbout:
    case cmd::kHelpContents:
    case cmd::kToolBar:
    case cmd::kStatusBar:
    case cmd::kTabView:
      return true;
    case cmd::kMarkKeywords:
      return view != nullptr;
    case cmd::kFileClose:
    case cmd::kWindowNew:
      return view != nullptr;
    case cmd::kFileSave:
    case cmd::kFileSaveAs:
      // The frame carries out saving itself, but the view has a say in whether there is anything
      // to save at this moment.
      return view != nullptr && view->IsCommandEnabled(command);
    case cmd::kWindowCascade:
    case cmd::kWindowTile:
    case cmd::kWindowArrange:
      return windows > 0;
    case cmd::kNextPane:
    case cmd::kPreviousPane:
      // Moving to another window makes sense only with at least two.
      return windows > 1;
    default:
      // Open, Cut, Paste and Undo have no handler and stay disabled; the rest
      // are the view's.
      return view != nullptr && view->HandlesCommand(command) && view->IsCommandEnabled(command);
  }
}

void CMainFrame::UpdateEntryCount() {
  // Commands are refreshed whenever a window is activated, so the pane may not have been made yet.
  if (m_entries == nullptr) return;
  const CNarudicDoc* doc = ActiveDocument();
  m_entries->setText(doc != nullptr ? QStringLiteral("%1 件").arg(
                                          static_cast<qulonglong>(doc->Results().GetCount()))
                                    : QString());
}

void CMainFrame::UpdateCommandUi() {
  UpdateEntryCount();
  // Shared actions and copies are asked about separately with the same test, so a menu entry and
  // its twin in the popup cannot differ.
  for (const auto& [command, action] : m_actions) action->setEnabled(IsCommandEnabled(command));
  for (const auto& [command, action] : m_mirrors) action->setEnabled(IsCommandEnabled(command));
  UpdateRecentFileActions();
}

void CMainFrame::UpdateRecentFileActions() {
  const std::vector<std::string>& paths = m_application.RecentFiles().Paths();
  m_noRecentFiles->setVisible(paths.empty());
  for (int i = 0; i < cmd::kRecentFileCount; ++i) {
    QAction* action = m_actions.at(cmd::kRecentFile1 + i);
    // Entries beyond the stored paths are hidden rather than emptied, and keep their old text
    // until they are used again.
    const bool used = static_cast<size_t>(i) < paths.size();
    action->setVisible(used);
    if (used) {
      // The '&' makes the digit the access key: the first entry reads "1 /home/..." and opens with
      // 1.
      action->setText(u'&' + QString::number(i + 1) + u' ' +
                      ShortPath(QString::fromStdString(paths[i])));
    }
  }
}

void CMainFrame::UpdateWindowList() {
  // Deleting an action also takes it out of the menu, so the old list is gone before the new one
  // is built.
  for (QAction* action : m_windowListActions) delete action;
  m_windowListActions.clear();
  const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
  // No separator is added without windows, so the menu does not end in an empty section.
  if (windows.isEmpty()) return;
  m_windowListActions << m_windowMenu->addSeparator();
  for (qsizetype i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* window = windows[i];
    QAction* action =
        m_windowMenu->addAction(u'&' + QString::number(i + 1) + u' ' + window->windowTitle());
    action->setCheckable(true);
    // The mark is set anew at each rebuild, as are the number and the title, so none of them has
    // to be kept up to date in between.
    action->setChecked(window == m_mdiArea->currentSubWindow());
    connect(action, &QAction::triggered, m_mdiArea,
            [this, window] { m_mdiArea->setActiveSubWindow(window); });
    m_windowListActions << action;
  }
}

void CMainFrame::OnDocumentsChanged() {
  // Called for each window that is added or destroyed.
  UpdateMenuBar();
  UpdateCommandUi();
  UpdateTitle();
}

void CMainFrame::UpdateMenuBar() {
  const bool documents = !m_application.DocTemplate().Documents().empty();
  // Opening a second document changes nothing here; the early return spares the bar from being
  // emptied and refilled for each window.
  if (documents == m_showingDocumentMenus) return;
  m_showingDocumentMenus = documents;
  // clear() takes the actions off the bar without deleting them, so both lists can be put back as
  // often as needed.
  menuBar()->clear();
  menuBar()->addActions(documents ? m_documentMenus : m_noDocumentMenus);
}

void CMainFrame::UpdateTitle() {
  const CNarudicDoc* doc = ActiveDocument();
  setWindowTitle(doc != nullptr
                     ? kFrameTitle + QStringLiteral(" - ") + QString::fromStdString(doc->GetTitle())
                     : kFrameTitle);
}

void CMainFrame::OnCommand(int command) {
  // This guards more than the menus do, because the actions for the standard keys stay enabled. It
  // also makes the cases below that use the view or the current window valid without tests of
  // their own.
  if (!IsCommandEnabled(command)) return;
  CDocTemplate& docTemplate = m_application.DocTemplate();
  CNarudicView* view = ActiveView();
  if (IsRecentFile(command)) {
    m_application.OnOpenRecentFile(command - cmd::kRecentFile1);
    return;
  }
  switch (command) {
    case cmd::kFileNew:
      m_application.OnFileNew();
      break;
    case cmd::kFileClose:
      // Goes through the child window's close event, so the template can refuse or ask about
      // saving.
      m_mdiArea->currentSubWindow()->close();
      break;
    case cmd::kFileSave:
    case cmd::kFileSaveAs:
      docTemplate.SaveDocument(view->GetDocument(), command == cmd::kFileSaveAs);
      break;
    case cmd::kPrintSetup:
      m_application.OnPrintSetup();
      break;
    case cmd::kExit:
      // Leads to closeEvent below, just as the window's own close button does.
      close();
      break;
    case cmd::kAbout:
      m_application.OnAbout();
      break;
    case cmd::kHelpContents:
      m_application.OnHelpContents();
      break;
    case cmd::kWindowNew:
      docTemplate.CreateNewFrame(view->GetDocument());
      break;
    case cmd::kWindowCascade:
      m_mdiArea->cascadeSubWindows();
      break;
    case cmd::kWindowTile:
      TileHorizontally();
      break;
    case cmd::kWindowArrange:
      ArrangeIcons();
      break;
    case cmd::kNextPane:
      m_mdiArea->activateNextSubWindow();
      break;
    case cmd::kPreviousPane:
      m_mdiArea->activatePreviousSubWindow();
      break;
    case cmd::kToolBar:
    case cmd::kStatusBar:
      break;  // the actions' own toggles show and hide the bars
    case cmd::kTabView:
      // The area changes first and the choice is stored afterwards, so a failed write does not
      // keep the view from switching.
      ApplyTabView(m_actions.at(cmd::kTabView)->isChecked());
      StoreSwitch(kTabViewKey, cmd::kTabView);
      break;
    case cmd::kMarkKeywords:
      StoreSwitch(kMarkKeywordsKey, cmd::kMarkKeywords);
      // The switch holds for the whole program, so each open view is repainted, not only the
      // active one.
      for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        if (auto* frame = qobject_cast<CChildFrame*>(window); frame != nullptr && frame->HasView())
          frame->View().viewport()->update();
      }
      break;
    default:
      // The commands left for this branch passed IsCommandEnabled through the view, so view is not
      // null and handles them.
      view->OnCommand(command);
      break;
  }
  // A command can change the selection of open windows, the results or the recent files, so the
  // enabled states are worked out again.
  UpdateCommandUi();
}

void CMainFrame::TileHorizontally() {
  // One window above the other, each as wide as the frame.
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
    if (!window->isMinimized()) windows << window;
  }
  if (windows.isEmpty()) return;
  const QRect area = m_mdiArea->viewport()->rect();
  // Whole pixels only: 500 pixels for 3 windows give 166 each, with tops at 0, 166 and 332, and 2
  // pixels stay free at the bottom. The empty list was turned away above, so there is no division
  // by zero.
  const int height = area.height() / static_cast<int>(windows.size());
  for (qsizetype i = 0; i < windows.size(); ++i) {
    // A maximised window has to leave that state first, or it would not take up its share of the
    // area.
    windows[i]->showNormal();
    windows[i]->setGeometry(0, static_cast<int>(i) * height, area.width(), height);
  }
}

void CMainFrame::ArrangeIcons() {
  // The minimised windows in a row along the bottom edge.
  const QRect area = m_mdiArea->viewport()->rect();
  int x = 0;
  // QRect::bottom() is the last row inside the area, so one more gives the edge on which the
  // windows stand.
  int y = area.bottom() + 1;
  for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
    if (!window->isMinimized()) continue;
    // With 160-pixel windows in an area 400 wide, two fit, and the third would reach 480 and
    // starts a row above. The test for x > 0 keeps a window wider than the area in the current
    // row, which would otherwise be left empty.
    if (x > 0 && x + window->width() > area.width()) {
      x = 0;
      y -= window->height();
    }
    window->move(x, y - window->height());
    x += window->width();
  }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // all_of is true for an empty list, so a drag without any URL has to be turned away separately.
  // A single remote URL refuses the whole drag.
  if (!urls.isEmpty() &&
      std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
    event->acceptProposedAction();
  }
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // The paths are copied out because the mime data belongs to the drag and is not to be used once
  // the event is over.
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    paths.push_back(url.toLocalFile().toStdString());
  event->acceptProposedAction();
  // The choice is asked once the drop has ended, so that the source is free.
  QTimer::singleShot(0, this, [this, paths = std::move(paths)] { OnFilesDropped(paths); });
}

void CMainFrame::OnFilesDropped(const std::vector<std::string>& nativePaths) {
  CNarudicApp& app = m_application.App();
  std::string message;
  const std::optional<DroppedFiles> dropped = DescribeDroppedFiles(nativePaths, &message);
  if (!dropped) {
    app.Complain(message);
    return;
  }
  // Search these files once, or register them in a slot that has none.
  const QString searchOnce = QStringLiteral("今回だけこれらのファイルを検索する");
  // The single search stands at index 0, so choice i belongs to emptySlots[i - 1]; both lists must
  // grow together in the loop below.
  QStringList choices{searchOnce};
  std::vector<std::string_view> emptySlots;
  for (const DictionarySlot& slot : kDictionarySlots) {
    // A slot counts as free when either half is missing, since a folder without a file name, or
    // the reverse, names no dictionary.
    if (app.GetProfileString(slot.section, "Dir").empty() ||
        app.GetProfileString(slot.section, "Filename").empty()) {
      emptySlots.push_back(slot.section);
      choices << ToQString(slot.section) + QStringLiteral(" に登録する");
    }
  }
  bool ok = false;
  const QString chosen = QInputDialog::getItem(
      this, QStringLiteral("ファイルのドロップ"),
      ToQString(dropped->dirText + dropped->pattern) + QStringLiteral("\nをどうしますか？"),
      choices, 0, false, &ok);
  if (!ok) return;
  // The list is not editable, so the chosen text is one of the choices and its index can be looked
  // up.
  const qsizetype index = choices.indexOf(chosen);
  if (index > 0) {
    ProfileWriter(app)
        .String(emptySlots[static_cast<size_t>(index - 1)], "Dir", dropped->dirText)
        .String(emptySlots[static_cast<size_t>(index - 1)], "Filename", dropped->pattern)
        .Done();
    return;
  }
  // The search needs a view to put its results in, so a new document is opened when none is
  // active; the view is then fetched again.
  if (ActiveView() == nullptr) m_application.OnFileNew();
  CNarudicView* view = ActiveView();
  // The dialog stands last in the chain, so it does not open when there is no view or a search is
  // already running. Cancelling it drops the files without a search.
  if (view == nullptr || app.m_busy == 1 || !RunSearchDialog(this, app)) return;
  CNarudicDoc& doc = view->GetDocument();
  // Set only after the dialog has been accepted and cleared right after the search, so that the
  // next search on this document does not run over the dropped files again.
  doc.m_explicitFiles = dropped->paths;
  view->Search();
  doc.m_explicitFiles.reset();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A running search has its document on the call stack; the documents close
  // once it has finished.
  CDocTemplate& docTemplate = m_application.DocTemplate();
  // The busy test comes first, so nobody is asked to save while a search is running. One Cancel or
  // failed save keeps the program open, though documents saved before it stay saved.
  if (m_application.App().m_busy == 1 || !docTemplate.SaveAllModified()) {
    event->ignore();
    return;
  }
  // The placement is read from the live window, and only once it is certain that the window will
  // close.
  StoreWindowPlacement();
  // The questions have been answered by now, so the windows are deleted without asking, before
  // ExitInstance runs.
  docTemplate.CloseAllDocuments();
  m_application.ExitInstance();
  event->accept();
}
