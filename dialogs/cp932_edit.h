// The edge between the dialogs' edits (Unicode) and the system's values (code
// page 932 bytes).
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "common/widget_text.h"

class CNarudicApp;
class QLineEdit;

// One edit holding a code page 932 value. A text the user leaves as it was shown
// keeps its bytes, also bytes that have no Unicode form (a value cut in the middle
// of a character when it was read back), so that opening a dialog and pressing
// OK never alters or refuses a stored value.
class Cp932Edit {
 public:
  explicit Cp932Edit(QLineEdit* edit = nullptr) : m_edit(edit) {}

  QLineEdit* Widget() const { return m_edit; }
  // Shows the value; the edit is only touched when its text differs, so the
  // caret stays where it is while the user types.
  void Show(std::string_view value);
  // The value the edit holds; nullopt when its text has no code page 932 form.
  std::optional<std::string> Take();
  // As Take, but a text without code page 932 form is refused: a beep, a message
  // naming the field, and the focus on the edit with its text selected.
  std::optional<std::string> TakeOrComplain(CNarudicApp& app, const QString& fieldName);

 private:
  QLineEdit* m_edit;
  std::string m_bytes;
  QString m_shown;
};
