/*
 * Runs the whole program inside a test, with the settings file, lock folder and front end taken
 * from the fixture's own members. Set writes through the application's profile, so stored values
 * are there when Start runs InitInstance. Frame, ActiveView and ActiveDocument dereference what
 * they get without a null check, so call them only after Start has returned true.
 */
#include "support/app_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/main_frame.h"
#include "engine/narudic_doc.h"
#include "platform/profile_file.h"
#include "view/narudic_view.h"

// The path is built from dir, which works because dir is declared before settingsPath.
AppFixture::AppFixture() : settingsPath(dir.Path() + "NARUDIC.INI") {
  ApplicationSetup setup;
  setup.settingsPath = settingsPath;
  setup.lockDirectory = QString::fromStdString(dir.Path());
  setup.helpDirectory = SourceHelpDirectory();
  setup.frontEnd = &ui;
  m_application = std::make_unique<CNarudicApplication>(setup);
}

AppFixture::~AppFixture() = default;

void AppFixture::Set(std::string_view section, std::string_view key, std::string_view value) {
  m_application->App().WriteProfileString(section, key, value);
}

void AppFixture::Set(std::string_view section, std::string_view key, int value) {
  m_application->App().WriteProfileInt(section, key, value);
}

bool AppFixture::Start() {
  return m_application->InitInstance();
}

CMainFrame& AppFixture::Frame() {
  return *m_application->MainFrame();
}

CNarudicView& AppFixture::ActiveView() {
  return *Frame().ActiveView();
}

CNarudicDoc& AppFixture::ActiveDocument() {
  return *Frame().ActiveDocument();
}

void AddEntries(CNarudicDoc& doc, std::initializer_list<std::string_view> entries) {
  for (std::string_view entry : entries) doc.Results().AddTail(std::string(entry));
  doc.SetModifiedFlag(!doc.Results().IsEmpty());
  doc.UpdateAllViews();
}

ModalWatch::ModalWatch(std::function<void(QWidget*)> action) : m_timer(std::make_unique<QTimer>()) {
  // Polls until the dialog's own event loop runs.
  QObject::connect(m_timer.get(), &QTimer::timeout, [this, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // Stopped before action runs, so an event loop inside action cannot fire the watch twice.
    m_timer->stop();
    m_fired = true;
    action(modal);
  });
  m_timer->start(10);
}

// Defined here because the header only forward-declares QTimer, which unique_ptr must see complete
// to delete.
ModalWatch::~ModalWatch() = default;

void FlushDeletes() {
  // The null receiver means every object with a deletion pending.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString SourceHelpDirectory() {
  return QStringLiteral(WORDPROBE_SOURCE_DIR "/help");
}
