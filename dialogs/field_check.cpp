#include "dialogs/field_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <utility>

namespace {

// Whether the focus went on to another field of the same dialog: a button
// (OK settles the field itself; Cancel needs no check) or another window does
// not count.
bool MovedToAnotherField(const QLineEdit* edit) {
  const QWidget* next = QApplication::focusWidget();
  if (next == nullptr || next == edit || next->window() != edit->window()) return false;
  return qobject_cast<const QAbstractButton*>(next) == nullptr ||
         qobject_cast<const QCheckBox*>(next) != nullptr;
}

class FieldWatch : public QObject {
 public:
  FieldWatch(QLineEdit* edit, std::function<bool()> check)
      : QObject(edit), m_edit(edit), m_check(std::move(check)) {
    connect(edit, &QLineEdit::textEdited, this, [this] { m_due = true; });
    edit->installEventFilter(this);
  }

  bool Settle() {
    if (!m_due) return true;
    m_due = false;  // the check's message box takes the focus away again
    if (m_check()) return true;
    m_edit->setFocus();
    m_edit->selectAll();
    return false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_edit && event->type() == QEvent::FocusOut && MovedToAnotherField(m_edit)) {
      Settle();
    }
    return false;
  }

 private:
  QLineEdit* m_edit;
  std::function<bool()> m_check;
  bool m_due = false;
};

}  // namespace

void WatchField(QLineEdit* edit, std::function<bool()> check) {
  new FieldWatch(edit, std::move(check));
}

bool SettleField(QLineEdit* edit) {
  for (QObject* child : edit->children()) {
    if (auto* watch = dynamic_cast<FieldWatch*>(child)) return watch->Settle();
  }
  return true;
}
