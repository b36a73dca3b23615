// A profile (INI) file: sections in square brackets, key=value lines, bytes in
// code page 932. Section and key names compare without regard to ASCII case
// (double-byte characters are compared whole). String values read back cut at
// 259 bytes. Every write replaces the file atomically and keeps all other lines,
// comments and their order; an existing file keeps its line ends.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class ProfileFile {
 public:
  // The longest string value a reader gets back, in bytes.
  static constexpr size_t kMaxValueBytes = 259;

  explicit ProfileFile(std::string path);

  // The user's NARUDIC.INI: $XDG_CONFIG_HOME/WordProbe/NARUDIC.INI, by default
  // ~/.config/WordProbe/NARUDIC.INI.
  static std::string DefaultPath();

  const std::string& Path() const { return m_path; }

  // The value read as a decimal integer (blanks, optional sign, leading digits;
  // 0 when it does not begin with a number); def when the key is absent.
  int GetInt(std::string_view section, std::string_view key, int def);
  // The value cut to its first 259 bytes; def when the key is absent. A key
  // present with an empty value gives "".
  std::string GetString(std::string_view section, std::string_view key, std::string_view def = {});
  // True when the key is present in the section.
  bool HasKey(std::string_view section, std::string_view key);
  // Every key of a section in file order (empty when the section is absent).
  std::vector<std::string> Keys(std::string_view section);

  // Write "%d" / the text unchanged. Returns false when the file could not be
  // replaced; the previous file is then left as it was. A value is cut at its
  // first line break, which could not be stored in a line.
  bool WriteInt(std::string_view section, std::string_view key, int value);
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Why the last failed write failed (strerror text), empty after a success.
  const std::string& LastError() const { return m_lastError; }

 private:
  void Refresh();  // re-reads the file when its identity, size or time changed
  bool Store(const std::vector<std::string>& lines);

  std::string m_path;
  std::vector<std::string> m_lines;
  bool m_crlf = false;
  bool m_loaded = false;
  dev_t m_dev = 0;
  ino_t m_ino = 0;
  off_t m_size = -1;
  timespec m_mtime{};
  std::string m_lastError;
};
