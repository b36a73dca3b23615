/*
 * Turns a found line into the bytes of one result entry, measuring first and writing second.
 * AppendEntry grows the string by EntrySize and WriteEntry then fills exactly that room, so
 * TagEntrySize and WriteTagEntry must agree byte for byte: a change to one needs the same change
 * in the other.
 */
#include "rules/result_entry.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The tag's line number is right-aligned in seven columns: "(%7d) ".
constexpr size_t kNumberColumns = 7;

// The largest uint32_t, 4294967295, has ten digits, so the buffer cannot be too small.
size_t Digits(uint32_t number, char (&digits)[10]) {
  return static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
}

char* Put(char* out, std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

}  // namespace

size_t TagEntrySize(const FoundLine& line) {
  char digits[10];
  // Seven columns are a minimum: 42 takes 7 bytes, 12345678 takes 8.
  return line.path.size() + 1 + std::max(Digits(line.lineNumber, digits), kNumberColumns) + 2 +
         line.text.size() + 2;
}

void WriteTagEntry(char* out, const FoundLine& line) {
  char digits[10];
  const size_t count = Digits(line.lineNumber, digits);
  out = Put(out, line.path);
  *out++ = '(';
  if (count < kNumberColumns) {
    std::memset(out, ' ', kNumberColumns - count);
    out += kNumberColumns - count;
  }
  out = Put(out, std::string_view(digits, count));
  out = Put(out, ") ");
  out = Put(out, line.text);
  Put(out, "\r\n");
}

void AppendEntry(std::string& out, const FoundLine& line) {
  const size_t start = out.size();
  out.resize(start + EntrySize(line));
  WriteEntry(out.data() + start, line);
}

std::string MakeEntry(const FoundLine& line) {
  std::string entry;
  AppendEntry(entry, line);
  return entry;
}
