#include "dialogs/profile_writer.h"

#include "engine/narudic_app.h"

ProfileWriter& ProfileWriter::Int(std::string_view section, std::string_view key, int value) {
  m_ok = m_ok && m_app.WriteProfileInt(section, key, value);
  return *this;
}

ProfileWriter& ProfileWriter::String(std::string_view section, std::string_view key,
                                     std::string_view value) {
  m_ok = m_ok && m_app.WriteProfileString(section, key, value);
  return *this;
}

bool ProfileWriter::Done() {
  if (!m_ok) {
    m_app.Complain("設定ファイルに書き込めませんでした(;_;)\n" + m_app.Profile().Path() + "\n" +
                   m_app.Profile().LastError());
  }
  return m_ok;
}
