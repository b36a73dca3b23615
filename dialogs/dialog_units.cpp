/*
 * Scales dialog units to pixels with base units measured once from a font, and creates a dialog's
 * controls at the resulting fixed places. The control makers go through Add, which makes the
 * dialog the parent, so Qt deletes the controls with it. Creation order becomes the tab order, and
 * the template's destructor walks that order to choose the first focus, so a template has to go
 * out of scope after its controls exist and before the dialog runs.
 */
#include "dialogs/dialog_units.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace {

// value * numerator / denominator, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
  // Widened before multiplying, so the product cannot overflow an int. With a base of 7, 5
  // horizontal units give 35, and (35 + 2) / 4 is 9; -5 units give -37 / 4, which truncates to -9,
  // the mirror image.
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // A 52-letter width of 364 pixels gives 364 / 26 = 14, then (14 + 1) / 2 = 7. The floor of 1
  // keeps a font without usable metrics from collapsing every control to nothing.
  m_baseX = std::max(1, (letters / 26 + 1) / 2);
  m_baseY = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const {
  return MulDiv(units, m_baseX, 4);
}
int DialogUnits::Y(int units) const {
  return MulDiv(units, m_baseY, 8);
}

// Position and size are rounded separately, so a right edge can miss X(x + w) by a pixel: at base
// 7, X(3) + X(3) is 10 while X(6) is 11.
QRect DialogUnits::Rect(int x, int y, int w, int h) const {
  return QRect(X(x), Y(y), X(w), Y(h));
}

QSize DialogUnits::Size(int w, int h) const {
  return QSize(X(w), Y(h));
}

QFont DialogFont() {
  QFont font = QApplication::font();
  font.setPointSize(10);
  return font;
}

DialogTemplate::DialogTemplate(QDialog* dialog, const QString& caption, int width, int height,
                               const QFont& font)
    : m_dialog(dialog), m_units(font) {
  // The font set here is the one m_units was measured from; controls inherit it, so their text
  // fits the boxes computed for it.
  dialog->setWindowTitle(caption);
  dialog->setFont(font);
  dialog->setFixedSize(m_units.Size(width, height));
}

DialogTemplate::~DialogTemplate() {
  // A control that already has the focus was given it on purpose.
  if (m_dialog->focusWidget() != nullptr) return;
  // The focus chain is a ring, so coming back to the dialog itself means that no control
  // qualified.
  for (QWidget* w = m_dialog->nextInFocusChain(); w != m_dialog; w = w->nextInFocusChain()) {
    // A check box is also a QAbstractButton but does take input, hence the exception.
    if (qobject_cast<QAbstractButton*>(w) != nullptr && qobject_cast<QCheckBox*>(w) == nullptr) {
      continue;
    }
    // isHidden rather than !isVisible: before the dialog is shown none of its children is visible,
    // and the loop would find nothing.
    if (w->focusPolicy() & Qt::TabFocus && w->isEnabled() && !w->isHidden()) {
      w->setFocus();
      return;
    }
  }
}

void DialogTemplate::Place(QWidget* control, int x, int y, int w, int h) const {
  control->setGeometry(m_units.Rect(x, y, w, h));
}

void DialogTemplate::Name(QWidget* control, int id) {
  if (id != kNoId) control->setObjectName(QString::number(id));
}

template <typename T, typename... Args>
T* DialogTemplate::Add(int id, int x, int y, int w, int h, Args&&... args) {
  // The dialog goes last because these widget constructors take the parent after the text; with no
  // args the call is just T(m_dialog).
  auto* control = new T(std::forward<Args>(args)..., m_dialog);
  Name(control, id);
  Place(control, x, y, w, h);
  return control;
}

QPushButton* DialogTemplate::Button(int id, const QString& text, int x, int y, int w, int h) {
  return Add<QPushButton>(id, x, y, w, h, text);
}

QPushButton* DialogTemplate::DefaultButton(int id, const QString& text, int x, int y, int w,
                                           int h) {
  QPushButton* button = Button(id, text, x, y, w, h);
  button->setDefault(true);
  return button;
}

QLabel* DialogTemplate::Label(int id, const QString& text, int x, int y, int w, int h) {
  auto* label = Add<QLabel>(id, x, y, w, h, text);
  // QLabel centres its text vertically by default, which would push a short text down in a tall
  // box.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QLineEdit* DialogTemplate::Edit(int id, int x, int y, int w, int h) {
  return Add<QLineEdit>(id, x, y, w, h);
}

QCheckBox* DialogTemplate::CheckBox(int id, const QString& text, int x, int y, int w, int h) {
  return Add<QCheckBox>(id, x, y, w, h, text);
}

QGroupBox* DialogTemplate::GroupBox(const QString& text, int x, int y, int w, int h) {
  auto* group = Add<QGroupBox>(kNoId, x, y, w, h, text);
  // Its frame surrounds controls that are the dialog's own children, so it must
  // not hide them, nor take the focus from them.
  group->lower();
  group->setFocusPolicy(Qt::NoFocus);
  return group;
}

QListWidget* DialogTemplate::List(int id, int x, int y, int w, int h) {
  auto* list = Add<QListWidget>(id, x, y, w, h);
  // Long folder and file names are scrolled to, never cut short.
  list->setTextElideMode(Qt::ElideNone);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  return list;
}

// Needs the window's final size, so call it after the DialogTemplate constructor has fixed it. The
// parent's screen comes first, so a dialog opens on the monitor its parent is on.
void CenterOnScreen(QWidget* window) {
  const QWidget* parent = window->parentWidget();
  QScreen* screen = parent != nullptr ? parent->screen() : window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  // The screen's origin counts on a second monitor: a 400-pixel window on a 1920-pixel screen
  // starting at x = 1920 goes to 1920 + 760 = 2680.
  window->move(area.x() + (area.width() - window->width()) / 2,
               area.y() + (area.height() - window->height()) / 2);
}
