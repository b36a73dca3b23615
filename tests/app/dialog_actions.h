// What the dialog tests do to controls: click them, retype an edit's text, read
// the ticks of check boxes.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QList>
#include <QScreen>
#include <QTest>
#include <initializer_list>

#include "dialog_fixture.h"
#include "dialogs/dialog_units.h"

// Clicks a button; a check box on its box, since the rest of a wide one's
// rectangle takes no clicks.
inline void Click(QWidget* dialog, int id) {
  auto* button = Control<QAbstractButton>(dialog, id);
  const QPoint at =
      qobject_cast<QCheckBox*>(button) ? QPoint(4, button->height() / 2) : button->rect().center();
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// Replaces an edit's whole text key by key, as a user selecting it and typing.
inline void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  Type(edit, text);
}

// Moves the focus from an edit into another edit of its dialog, as a user going
// on to the next field; the dialog is made the active window first, since only
// there the focus moves.
inline void Leave(QLineEdit* edit) {
  QWidget* window = edit->window();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) qFatal("the dialog did not become active");
  edit->setFocus();
  for (QLineEdit* other : window->findChildren<QLineEdit*>()) {
    if (other != edit && other->isVisible()) {
      other->setFocus();
      return;
    }
  }
  qFatal("no other field to go on to");
}

inline QList<bool> Ticks(QWidget* dialog, std::initializer_list<int> ids) {
  QList<bool> ticks;
  for (int id : ids) ticks << Control<QCheckBox>(dialog, id)->isChecked();
  return ticks;
}

// Replaces an edit's whole text in one change, as a paste does.
inline void Paste(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  edit->insert(text);
}

// Where the template puts a control, with its text (buttons and check boxes;
// nullptr for none to compare).
struct Place {
  int id;
  const char* text;
  int x, y, w, h;
};

// The caption, the size in dialog units and each control's place and text.
inline void CheckLayout(QWidget* dialog, const QString& caption, int w, int h,
                        std::initializer_list<Place> places) {
  QCOMPARE(dialog->windowTitle(), caption);
  const DialogUnits units(dialog->font());
  QCOMPARE(dialog->size(), units.Size(w, h));
  for (const Place& place : places) {
    QWidget* control = Control<QWidget>(dialog, place.id);
    QCOMPARE(control->geometry(), units.Rect(place.x, place.y, place.w, place.h));
    if (place.text != nullptr)
      QCOMPARE(Control<QAbstractButton>(dialog, place.id)->text(), QString::fromUtf8(place.text));
  }
}

// Where a window centred on its screen has its top-left corner.
inline QPoint CentredPosition(const QWidget* window) {
  const QRect screen = window->screen()->geometry();
  return QPoint((screen.width() - window->width()) / 2, (screen.height() - window->height()) / 2);
}
