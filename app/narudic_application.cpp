/*
 * Starts and ends the desktop program and carries out its application-level commands. The
 * constructor only builds the members; InitInstance then takes the lock, opens the socket for
 * later starts, makes the frame and opens the first document, so it has to succeed before the
 * commands have a window to work on. A word from another start reaches the server's callback there
 * and ends in SearchFor, which stores it in the settings and has the active view search.
 */
#include "app/narudic_application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QProxyStyle>
#include <QStandardPaths>

#include "app/about_dialog.h"
#include "app/help_window.h"
#include "app/main_frame.h"
#include "app/qt_front_end.h"
#include "app/running_copy.h"
#include "common/commands.h"
#include "dialogs/profile_writer.h"
#include "engine/narudic_doc.h"
#include "engine/parallel_scan.h"
#include "engine/settings_names.h"
#include "platform/cp932.h"
#include "view/narudic_view.h"
#include "view/print_support.h"

namespace {

// A given front end stays the caller's; otherwise own keeps the new one alive. The constructor
// passes m_qtFrontEnd while initialising m_app, which works because m_qtFrontEnd is declared
// earlier and so already exists.
FrontEnd& ChooseFrontEnd(FrontEnd* given, std::unique_ptr<QtFrontEnd>& own) {
  if (given != nullptr) return *given;
  own = std::make_unique<QtFrontEnd>();
  return *own;
}

// Dialogs in light grey with black text.
void SetDialogBkColor() {
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, QColor(192, 192, 192));
  palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
  // The class name limits this palette to widgets that inherit QDialog, message boxes included.
  QApplication::setPalette(palette, "QDialog");
}

// Greyed menu items take the highlight like the others, so that their prompts
// show in the status bar too.
class MenuPromptStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

void UseMenuPromptStyle() {
  // The style belongs to QApplication and outlives this object, so a second application object in
  // one process must not wrap it again.
  if (dynamic_cast<MenuPromptStyle*>(QApplication::style()) != nullptr) return;
  // setStyle deletes the style in use, so the proxy gets a base created anew from the name.
  QApplication::setStyle(new MenuPromptStyle(QApplication::style()->name()));
}

const QString kHelpIndex = QStringLiteral("index.html");

}  // namespace

CNarudicApplication::CNarudicApplication(ApplicationSetup setup)
    : m_setup(std::move(setup)),
      m_profile(m_setup.settingsPath),
      m_app(m_profile, ChooseFrontEnd(m_setup.frontEnd, m_qtFrontEnd)),
      m_recentFiles(cmd::kRecentFileCount),
      m_template(m_app, m_recentFiles) {}

CNarudicApplication::~CNarudicApplication() {
  delete m_help;
  // The documents go with their windows, before the frame and the core.
  m_template.CloseAllDocuments();
  m_frame.reset();
}

bool CNarudicApplication::InitInstance() {
  // The lock comes before the socket, because Listen removes whatever socket lies at its path and
  // would cut off a copy still running.
  if (!m_lock.Acquire(m_setup.lockDirectory, m_setup.settingsPath)) {
    m_anotherCopyRuns = true;
    return false;
  }
  m_copyServer = std::make_unique<RunningCopyServer>([this](const std::string& word) {
    // The server is set up before the frame, so the callback has to cope with having none.
    if (!m_frame) return;
    m_frame->showNormal();
    m_frame->raise();
    m_frame->activateWindow();
    // An empty word just raises the window, whereas SearchFor would complain about it.
    if (!word.empty()) SearchFor(word);
  });
  m_copyServer->Listen(CopySocketPath());  // without it a later start ends as before
  UseMenuPromptStyle();
  SetDialogBkColor();
  m_recentFiles.ReadList(m_app);
  m_frame = std::make_unique<CMainFrame>(*this);
  m_template.SetMainFrame(m_frame.get());
  if (!m_frame->Create()) return false;
  m_frame->show();
  ReportStartProblems();
  m_app.LoadHistories();
  // The scan's threads ("Options"/"Threads") start with the program, as the
  // command line starts them before it reads its files. They wait holding
  // only their stacks.
  PrepareScanWorkers(m_app.GetProfileInt(section::kOptions, "Threads", 0));
  OnFileNew();
  return true;
}

// Acquire fills UnsafeFolder, so this must follow the lock step; when it is set, the program is
// running without a lock.
void CNarudicApplication::ReportStartProblems() {
  if (!m_lock.UnsafeFolder().isEmpty()) {
    m_app.Complain("二重起動防止用のフォルダが自分専用でないため使用しません(;_;)\n" +
                   m_lock.UnsafeFolder().toStdString());
  }
  // Otherwise every setting would silently read as its default.
  if (m_profile.IsOverLimit()) m_app.ComplainSettingsOverLimit();
}

void CNarudicApplication::ExitInstance() {
  m_recentFiles.WriteList(m_app);
}

CNarudicDoc* CNarudicApplication::OnFileNew() {
  return m_template.OpenNewDocument();
}

CNarudicDoc* CNarudicApplication::OnOpenRecentFile(int index) {
  const std::vector<std::string>& paths = m_recentFiles.Paths();
  if (index < 0 || static_cast<size_t>(index) >= paths.size()) return nullptr;
  CNarudicDoc* doc = m_template.OpenDocumentFile(paths[index]);
  // A path that fails to open leaves the list, and the update below lets the menu follow.
  if (doc == nullptr) m_recentFiles.Remove(static_cast<size_t>(index));
  if (m_frame) m_frame->UpdateCommandUi();
  return doc;
}

void CNarudicApplication::OnPrintSetup() {
  PrintSetup(m_frame.get());
}

void CNarudicApplication::OnAbout() {
  CAboutDlg dialog(m_frame.get());
  dialog.exec();
}

QString CNarudicApplication::HelpDirectory() const {
  QStringList candidates;
  if (!m_setup.helpDirectory.isEmpty()) {
    // A folder given at set-up is the sole candidate: without index.html there, the result is
    // empty and no installed folder is tried.
    candidates << m_setup.helpDirectory;
  } else {
    candidates << QCoreApplication::applicationDirPath() +
                      QStringLiteral("/../share/wordprobe/help");
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
      candidates << data + QStringLiteral("/wordprobe/help");
    }
  }
  for (const QString& candidate : candidates) {
    // absolutePath also removes the dots, so /usr/bin/../share/wordprobe/help comes back as
    // /usr/share/wordprobe/help.
    if (QFileInfo::exists(candidate + u'/' + kHelpIndex)) return QDir(candidate).absolutePath();
  }
  return {};
}

QString CNarudicApplication::CopySocketPath() const {
  return SingleInstanceLock::LockPath(m_setup.lockDirectory, m_setup.settingsPath) +
         QStringLiteral(".socket");
}

bool CNarudicApplication::HandWordToRunningCopy(const std::string& utf8Word) const {
  return HandToRunningCopy(CopySocketPath(), utf8Word);
}

bool CNarudicApplication::SearchFor(const std::string& utf8Word) {
  const std::optional<std::string> word = Utf8ToCp932(utf8Word);
  if (!word) {
    m_app.Complain("キーワードに、シフトJIS(コードページ932)で表せない文字が含まれています(^_^;)");
    return false;
  }
  if (word->empty()) {
    m_app.Complain("キーワードが指定されていません!!(^_^;)");
    return false;
  }
  CNarudicView* view = m_frame ? m_frame->ActiveView() : nullptr;
  // These refusals give no message and come before the settings are written, so a running search
  // keeps its keywords.
  if (view == nullptr || view->IsSearching() || m_app.m_busy == 1) return false;
  // Search takes no arguments, so the word has to be in the settings first. Keyword2 is emptied to
  // keep an earlier second keyword out, and a failed write stops here rather than searching for
  // the old word.
  if (!ProfileWriter(m_app)
           .String(section::kKeyword, "Keyword1", *word)
           .String(section::kKeyword, "Keyword2", "")
           .Done()) {
    return false;
  }
  view->Search();
  return true;
}

void CNarudicApplication::OnHelpContents() {
  const QString folder = HelpDirectory();
  if (folder.isEmpty()) {
    m_app.Complain("ヘルプのページが見つかりません。");
    return;
  }
  // The window is made on first use and kept. The QPointer turns null if it is deleted, and the
  // next call then makes another.
  if (!m_help) m_help = new HelpWindow(folder + u'/' + kHelpIndex);
  m_help->ShowContents();
}
