// The desktop program on the offscreen platform with a settings file, lock
// folder and recording front end of its own: what the Qt tests start from.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/narudic_application.h"
#include "support/recording_front_end.h"
#include "support/temp_dir.h"

class CMainFrame;
class CNarudicDoc;
class CNarudicView;
class QTimer;
class QWidget;

class AppFixture {
 public:
  AppFixture();
  ~AppFixture();

  // Settings to be in place before Start (code page 932 names and values).
  void Set(std::string_view section, std::string_view key, std::string_view value);
  void Set(std::string_view section, std::string_view key, int value);

  // Runs the start-up steps; false as InitInstance gives it.
  bool Start();

  CNarudicApplication& Application() { return *m_application; }
  CNarudicApp& App() { return m_application->App(); }
  CMainFrame& Frame();
  CNarudicView& ActiveView();
  CNarudicDoc& ActiveDocument();

  TempDir dir;
  RecordingFrontEnd ui;
  std::string settingsPath;

 private:
  std::unique_ptr<CNarudicApplication> m_application;
};

// Fills a document's result list (and sets its modified flag as a search would).
void AddEntries(CNarudicDoc& doc, std::initializer_list<std::string_view> entries);

// Runs action on the next modal dialog that opens, once it is shown; the
// dialog is found as the application's active modal widget. The watch ends
// with the object, so that a dialog that never came cannot catch a later one.
class ModalWatch {
 public:
  explicit ModalWatch(std::function<void(QWidget*)> action);
  ~ModalWatch();
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;

  bool Fired() const { return m_fired; }

 private:
  std::unique_ptr<QTimer> m_timer;
  bool m_fired = false;
};

// Deletes the windows closed so far, as the event loop would.
void FlushDeletes();

// The source tree's help pages.
QString SourceHelpDirectory();
