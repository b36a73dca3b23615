// The desktop program's application object: the settings file, the core's
// application object, the document template, the recent-file list and the
// main frame, and the commands that belong to the application itself.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>

#include "app/doc_template.h"
#include "app/help_window.h"
#include "app/recent_file_list.h"
#include "app/single_instance.h"
#include "engine/narudic_app.h"
#include "platform/profile_file.h"

class CMainFrame;
class CNarudicDoc;
class QtFrontEnd;
class RunningCopyServer;

struct ApplicationSetup {
  std::string settingsPath = ProfileFile::DefaultPath();
  QString lockDirectory;         // empty: the user's runtime directory
  QString helpDirectory;         // empty: the installed help pages
  FrontEnd* frontEnd = nullptr;  // nullptr: Qt's beeps and message boxes
};

class CNarudicApplication : public QObject {
  Q_OBJECT

 public:
  explicit CNarudicApplication(ApplicationSetup setup = ApplicationSetup());
  ~CNarudicApplication() override;

  // The start-up steps; false ends the program at once, silently when another
  // copy already runs on the same settings file.
  bool InitInstance();
  // Stores the recent-file list; the program's own settings were all written
  // when they changed.
  void ExitInstance();

  CNarudicApp& App() { return m_app; }
  CDocTemplate& DocTemplate() { return m_template; }
  RecentFileList& RecentFiles() { return m_recentFiles; }
  CMainFrame* MainFrame() const { return m_frame.get(); }

  CNarudicDoc* OnFileNew();
  CNarudicDoc* OnOpenRecentFile(int index);
  void OnPrintSetup();
  void OnAbout();
  void OnHelpContents();
  // `wordprobe WORD`: stores the word as keyword 1 (keyword 2 empty) and runs
  // the search in the active window with the other settings as they stand;
  // false, with a message, for a word without code page 932 form.
  bool SearchFor(const std::string& utf8Word);
  // After InitInstance gave false: whether that was because a copy already
  // runs on the same settings file, and handing a word to that copy.
  bool AnotherCopyRuns() const { return m_anotherCopyRuns; }
  bool HandWordToRunningCopy(const std::string& utf8Word) const;
  HelpWindow* Help() const { return m_help; }

  // The folder of the help pages: the one given at set-up, else the first of
  // <program>/../share/wordprobe/help and the data folders' wordprobe/help that
  // holds index.html; empty when none does.
  QString HelpDirectory() const;

 private:
  // Once the window is up: a settings file too large to read, a lock folder
  // that is not ours alone.
  void ReportStartProblems();
  // The socket a running copy takes words at, beside its lock file.
  QString CopySocketPath() const;

  ApplicationSetup m_setup;
  ProfileFile m_profile;
  std::unique_ptr<QtFrontEnd> m_qtFrontEnd;
  CNarudicApp m_app;
  SingleInstanceLock m_lock;
  RecentFileList m_recentFiles;
  CDocTemplate m_template;
  std::unique_ptr<CMainFrame> m_frame;
  QPointer<HelpWindow> m_help;
  bool m_anotherCopyRuns = false;
  std::unique_ptr<RunningCopyServer> m_copyServer;
};
