// The form of one result entry and the piece rule of reading a line: what the
// text scan and the index search both produce.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The number of bytes one read of a line takes at most; a longer line arrives
// in pieces, each counted and reported as a line of its own.
inline constexpr size_t kPieceBytes = 6117;

// One line a search found, before it becomes an entry.
struct FoundLine {
  std::string_view path;  // code page 932, as the entry names the file
  uint32_t lineNumber = 0;
  std::string_view text;  // the line as read, without its line end
  bool tagForm = false;   // the entry carries path and line number
};

// The entry: in tag form path + "(%7d) " + text, always followed by "\r\n".
std::string MakeEntry(const FoundLine& line);
// The same, appended to out.
void AppendEntry(std::string& out, const FoundLine& line);
// The entry's size in bytes, and the entry written to out, which has room for
// that many: for a list that gives each entry its place before it is formed.
// Inline for the plain form, which a large search forms a million times.
size_t TagEntrySize(const FoundLine& line);
void WriteTagEntry(char* out, const FoundLine& line);
inline size_t EntrySize(const FoundLine& line) {
  return line.tagForm ? TagEntrySize(line) : line.text.size() + 2;
}
inline void WriteEntry(char* out, const FoundLine& line) {
  if (line.tagForm) {
    WriteTagEntry(out, line);
    return;
  }
  if (!line.text.empty()) std::memcpy(out, line.text.data(), line.text.size());
  out[line.text.size()] = '\r';
  out[line.text.size() + 1] = '\n';
}
