// Shared pieces of the dialog tests: an application object on a settings file
// in a temporary folder, a recorder for beeps and messages, and ways to reach
// and work a dialog's controls by their numbers.
#pragma once

#include <unistd.h>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "engine/narudic_app.h"
#include "platform/profile_file.h"
#include "support/recording_front_end.h"
#include "support/temp_dir.h"

struct DialogFixture {
  TempDir dir;
  RecordingFrontEnd ui;
  ProfileFile profile{dir.Path() + "NARUDIC.INI"};
  CNarudicApp app{profile, ui};

  std::string IniText() const { return TempDir::Read(dir.Path() + "NARUDIC.INI"); }
};

// The control numbered id; fails the test when there is none of that type.
template <typename T>
T* Control(QWidget* dialog, int id) {
  T* control = dialog->findChild<T*>(QString::number(id));
  if (control == nullptr) qFatal("control %d not found", id);
  return control;
}

inline QStringList Entries(const QListWidget* list) {
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
  return entries;
}

// Selects the entry and double-clicks it as a user would.
inline void DoubleClick(QListWidget* list, const QString& entry) {
  const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
  if (found.isEmpty()) qFatal("no entry %s", qPrintable(entry));
  list->scrollToItem(found.front());
  const QPoint at = list->visualItemRect(found.front()).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Types text into a widget key by key, also characters that no key of the test
// keyboard carries.
inline void Type(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

// Runs act on the next modal dialog once its event loop is running.
inline void WhenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) qFatal("no modal dialog open");
    act(modal);
  });
}

// The process's working directory, to see that no dialog changes it.
inline std::string WorkingDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}
