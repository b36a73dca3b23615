// Dialog layouts in dialog units. A horizontal unit is a quarter of the dialog
// font's average character width and a vertical unit an eighth of its height,
// so a layout keeps its proportions whatever font and screen it meets. Every
// dialog of the program is built through DialogTemplate, and every control
// carries its control number as its object name ("101"), which is how tests and
// the dialogs' own code find it.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class DialogUnits {
 public:
  // The base units of a font: baseX is half of (the width of "A" to "Z" and "a" to
  // "z" divided by 26, plus one), baseY the font's height, both in pixels.
  explicit DialogUnits(const QFont& font);
  DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

  int BaseX() const { return m_baseX; }
  int BaseY() const { return m_baseY; }
  // Pixels of a horizontal or vertical measure, rounded to the nearest pixel.
  int X(int units) const;
  int Y(int units) const;
  QRect Rect(int x, int y, int w, int h) const;
  QSize Size(int w, int h) const;

 private:
  int m_baseX;
  int m_baseY;
};

// The font of the program's dialogs: the application's font at 10 points.
QFont DialogFont();

// Builds one dialog: gives it its caption, font and fixed client size, then
// creates its controls at their places, each a child of the dialog.
class DialogTemplate {
 public:
  // Marks a control that has no number of its own (most labels and group boxes).
  static constexpr int kNoId = -1;

  DialogTemplate(QDialog* dialog, const QString& caption, int width, int height,
                 const QFont& font = DialogFont());
  // With every control made, the focus goes to the first one in tab order that
  // takes input: the OK button, which the layouts place first, would close the
  // dialog at the first blank typed.
  ~DialogTemplate();
  DialogTemplate(const DialogTemplate&) = delete;
  DialogTemplate& operator=(const DialogTemplate&) = delete;

  const DialogUnits& Units() const { return m_units; }

  // Puts a control at (x, y) with size w x h, all in dialog units.
  void Place(QWidget* control, int x, int y, int w, int h) const;

  // Names a control after its number (nothing for kNoId).
  static void Name(QWidget* control, int id);

  QPushButton* Button(int id, const QString& text, int x, int y, int w, int h);
  // The button that Enter presses.
  QPushButton* DefaultButton(int id, const QString& text, int x, int y, int w, int h);
  QLabel* Label(int id, const QString& text, int x, int y, int w, int h);
  QLineEdit* Edit(int id, int x, int y, int w, int h);
  QCheckBox* CheckBox(int id, const QString& text, int x, int y, int w, int h);
  // Drawn behind the controls created before and after it.
  QGroupBox* GroupBox(const QString& text, int x, int y, int w, int h);
  QListWidget* List(int id, int x, int y, int w, int h);

 private:
  // A new control of type T, made from args and the dialog, named and placed.
  template <typename T, typename... Args>
  T* Add(int id, int x, int y, int w, int h, Args&&... args);

  QDialog* m_dialog;
  DialogUnits m_units;
};

// Moves a window to the middle of its screen, in whole pixels.
void CenterOnScreen(QWidget* window);
