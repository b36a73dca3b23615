// A profile (INI) file: sections in square brackets, key=value lines, bytes in
// code page 932. Section and key names compare without regard to ASCII case
// (double-byte characters are compared whole). String values read back cut at
// 259 bytes. Every write replaces the file atomically and keeps all other lines,
// comments and their order; an existing file keeps its line ends, a new one uses
// LF. Lines beginning with ';' are comments; a line that is neither a section,
// a key=value line nor a comment is kept and otherwise ignored. Where a section or
// a key occurs twice, the first one is read and written.
#pragma once

#include <sys/types.h>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ProfileFile {
 public:
  // The longest string value a reader gets back, in bytes.
  static constexpr size_t kMaxValueBytes = 259;

  // path is a file-system path (UTF-8), not a code page 932 text.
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
  // first line break or zero byte, which could not be stored in a line (blanks
  // around it are not kept either: readers trim them). A name that could not be
  // read back (a key that is empty or holds '=' or begins with '[' or ';', a
  // section holding ']', either holding a line break or zero byte) is refused.
  // An existing key keeps its place and spelling; a new key goes at the end of
  // its section, a new section at the end of the file.
  bool WriteInt(std::string_view section, std::string_view key, int value);
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Several string writes with one replacement of the file: all of them are
  // stored, or none (a refused name refuses the whole batch).
  struct Entry {
    std::string_view section;
    std::string_view key;
    std::string_view value;
  };
  bool WriteStrings(std::span<const Entry> entries);

  // Why the last failed write failed (strerror text), empty after a success.
  const std::string& LastError() const { return m_lastError; }

  // A larger file is not read (its keys read as absent) and never replaced.
  static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

 private:
  enum class LineKind { kOther, kComment, kSection, kKey };
  struct Line {
    std::string raw;  // the line as stored, with its line end (none on a last line)
    LineKind kind = LineKind::kOther;
    std::string foldedName;  // section or key name, trimmed, letters lower-cased
    std::string name;        // key name as stored, trimmed
    std::string value;       // key value, trimmed
  };
  static Line ParseLine(std::string raw);
  // Indexes into lines, npos when absent: the first section of that name, the
  // line after its last line, the first key of that name in it.
  static size_t FindSection(const std::vector<Line>& lines, std::string_view section);
  static size_t SectionEnd(const std::vector<Line>& lines, size_t header);
  // Where a new key of the section goes: after its last line that is not blank,
  // before a closing block of comments that a blank line sets apart.
  static size_t EndOfSectionText(const std::vector<Line>& lines, size_t header);
  static size_t FindKey(const std::vector<Line>& lines, std::string_view section,
                        std::string_view key);

  void Refresh();  // re-reads the file when its identity, size or time changed
  void Load(int fd);
  const Line* Lookup(std::string_view section, std::string_view key);
  // Puts one key into m_lines; false for a name that could not be read back.
  bool Apply(std::string_view section, std::string_view key, std::string_view value);
  bool Store(const std::vector<Line>& lines);
  bool Fail(int err);

  std::string m_path;
  std::vector<Line> m_lines;
  bool m_crlf = false;      // the file's first line end is CR LF
  bool m_loaded = false;    // m_lines stands for the file with the identity below
  bool m_racy = false;      // written too recently for its time to tell a later write
  bool m_writable = true;   // false while the file exists but cannot be read whole
  std::string m_readError;  // why it cannot be read
  dev_t m_dev = 0;
  ino_t m_ino = 0;
  off_t m_size = -1;
  timespec m_mtime{};
  std::string m_lastError;
};
