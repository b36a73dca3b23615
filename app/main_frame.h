// The main frame: menus, accelerators, tool bar and status bar around the
// child windows of the results views. Every command has one action, named
// after its number; the frame passes a command to the active view, the
// document template or the application, and keeps each action's availability.
#pragma once

#include <QList>
#include <QMainWindow>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CChildFrame;
class CNarudicApplication;
class CNarudicDoc;
class CNarudicView;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CNarudicApplication& application);

  // Files dropped on the window (file-system paths): asks whether to search
  // just these files once or to register them in an empty slot.
  void OnFilesDropped(const std::vector<std::string>& nativePaths);
  ~CMainFrame() override;

  // Creates the tool bar and the status bar and applies the stored window
  // placement; false when the frame cannot be used.
  bool Create();

  QMdiArea* MdiArea() const { return m_mdiArea; }
  void AddChildFrame(CChildFrame* frame);
  CNarudicView* ActiveView() const;
  CNarudicDoc* ActiveDocument() const;

  QAction* Action(int command) const;
  bool IsCommandEnabled(int command) const;
  void OnCommand(int command);
  // Brings every action's availability and check mark up to date.
  void UpdateCommandUi();
  // A document came or went: the menu bar and the titles follow.
  void OnDocumentsChanged();
  void ShowPopupMenu(QPoint globalPos);
  QMenu* PopupMenu() const { return m_popup; }

  // The idle text of the message pane.
  static QString IdleText();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* MakeAction(int command, const QString& text);
  // A second action for a command, with other text, kept as available as the first.
  QAction* MirrorAction(int command);
  void CreateActions();
  void CreateMenus();
  QMenu* NewMenu(const QString& title);
  void AddRecentFiles(QMenu* menu);
  void UpdateRecentFileActions();
  void UpdateWindowList();
  void CreatePopupMenu();
  bool CreateToolBar();
  bool CreateStatusBar();
  void UpdateLockIndicators();
  void UpdateEntryCount();
  void ApplyWindowPlacement();
  void ApplyTabView(bool tabs);
  // Writes a check mark of the 表示 menu under "Options" / key.
  void StoreSwitch(std::string_view key, int command);
  // With "ﾌｨﾝﾄﾞｳの位置を保存" on, writes the placement keys at exit, all at once.
  void StoreWindowPlacement();
  void UpdateMenuBar();
  void UpdateTitle();
  void ArrangeIcons();
  void TileHorizontally();

  CNarudicApplication& m_application;
  QMdiArea* m_mdiArea;
  std::map<int, QAction*> m_actions;
  QAction* m_noRecentFiles = nullptr;  // the grayed place of an empty recent-file list
  QList<QAction*> m_noDocumentMenus;
  QList<QAction*> m_documentMenus;
  bool m_showingDocumentMenus = false;
  QMenu* m_windowMenu = nullptr;
  QList<QAction*> m_windowListActions;
  QMenu* m_popup = nullptr;
  std::vector<std::pair<int, QAction*>> m_mirrors;  // menu-bar and popup forms
  QLabel* m_messagePane = nullptr;
  QLabel* m_entries = nullptr;
  QLabel* m_kana = nullptr;
  QLabel* m_caps = nullptr;
  QLabel* m_num = nullptr;
  QLabel* m_scroll = nullptr;
};
