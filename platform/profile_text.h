// The text of a profile (INI) file held for lookups and edits: its bytes once,
// and one small record per section and key line that points into them. Other
// lines (comments, blank lines, lines of no known form) get no record; they
// stay in the bytes and are found again by walking the bytes when a new key
// is placed. A file of 16 MiB of empty lines so costs its bytes and nothing more.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ProfileText {
 public:
  // No text grows beyond this; the profile file reads no larger file either.
  static constexpr size_t kMaxBytes = 16 * 1024 * 1024;

  ProfileText() = default;
  explicit ProfileText(std::string bytes);

  const std::string& Bytes() const { return m_bytes; }

  // The trimmed value of the first key of that name in the first section of that
  // name (names compare without regard to ASCII case), or nothing.
  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;
  // The names of a section's keys as stored, in file order, a repeated one once.
  std::vector<std::string> Keys(std::string_view section) const;
  // Every key of a section with its trimmed value, in file order, a repeated
  // key once with the value that Value gives: one walk of the section, where a
  // lookup per key would walk it once for each.
  struct KeyValue {
    std::string_view key;
    std::string_view value;
  };
  std::vector<KeyValue> Section(std::string_view section) const;

  // Sets a key: an existing one keeps its place and spelling, a new key goes at
  // the end of its section's text, a new section at the end. The value is cut at
  // its first line break or zero byte. Nothing changes for a name that could not
  // be read back, nor when the text would grow beyond kMaxBytes.
  enum class SetResult { kSet, kBadName, kTooLarge };
  SetResult Set(std::string_view section, std::string_view key, std::string_view value);
  // Sets several keys in one pass over the text, with the result of setting them
  // one after another (a key set twice keeps the spelling of its first setting
  // and the value of its last), or changes nothing at all.
  struct Entry {
    std::string_view section;
    std::string_view key;
    std::string_view value;
  };
  SetResult SetAll(std::span<const Entry> entries);

 private:
  struct Line {
    uint32_t begin;          // first byte of the line
    uint32_t end : 31;       // one past its line end (the file's end on a last line)
    uint32_t isSection : 1;  // a section header, else a key line
  };
  static_assert(sizeof(Line) == 8);
  static constexpr size_t npos = static_cast<size_t>(-1);

  void Parse();
  std::string_view Raw(const Line& line) const;
  size_t FindSection(std::string_view foldedSection) const;
  size_t SectionEnd(size_t header) const;  // the record index after the section's keys
  size_t FindKey(std::string_view section, std::string_view key) const;
  // The byte offset where a new key of the section goes.
  size_t EndOfSectionText(size_t header) const;

  std::string m_bytes;
  std::vector<Line> m_lines;  // by position
  bool m_crlf = false;        // the first line end is CR LF
};
