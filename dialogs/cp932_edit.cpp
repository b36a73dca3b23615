#include "dialogs/cp932_edit.h"

#include <QLineEdit>

#include "engine/narudic_app.h"
#include "platform/cp932.h"

void Cp932Edit::Show(std::string_view value) {
  m_bytes = value;
  m_shown = ToQString(value);
  if (m_edit->text() != m_shown) m_edit->setText(m_shown);
}

std::optional<std::string> Cp932Edit::Take() {
  const QString text = m_edit->text();
  if (text == m_shown) return m_bytes;
  std::optional<std::string> bytes = Utf8ToCp932(text.toStdString());
  if (bytes) {
    m_bytes = *bytes;
    m_shown = text;
  }
  return bytes;
}

std::optional<std::string> Cp932Edit::TakeOrComplain(CNarudicApp& app, const QString& fieldName) {
  std::optional<std::string> bytes = Take();
  if (!bytes) {
    // Searching for a look-alike, or storing a name that opens nothing, would
    // quietly give wrong results; the user has to choose other characters.
    const QString text =
        QStringLiteral(
            "%1に、シフトJIS(コードページ932)で表せない文字が含まれています(^_^;)\n"
            "別の文字に置き換えてください。")
            .arg(fieldName);
    app.Complain(text.toStdString());
    m_edit->setFocus();
    m_edit->selectAll();
  }
  return bytes;
}
