#include "dialogs/profile_writer.h"

#include "engine/narudic_app.h"
#include "platform/profile_file.h"

ProfileWriter& ProfileWriter::Int(std::string_view section, std::string_view key, int value) {
  return String(section, key, std::to_string(value));
}

ProfileWriter& ProfileWriter::String(std::string_view section, std::string_view key,
                                     std::string_view value) {
  m_writes.push_back({std::string(section), std::string(key), std::string(value)});
  return *this;
}

bool ProfileWriter::Done() {
  std::vector<ProfileFile::Entry> entries;
  entries.reserve(m_writes.size());
  for (const Write& write : m_writes) entries.push_back({write.section, write.key, write.value});
  if (m_app.Profile().WriteStrings(entries)) return true;
  m_app.Complain("設定ファイルに書き込めませんでした(;_;)\n" + m_app.Profile().Path() + "\n" +
                 m_app.Profile().LastError());
  return false;
}
