#include "rules/result_entry.h"

#include <algorithm>
#include <charconv>

void AppendEntry(std::string& out, const FoundLine& line) {
  if (line.tagForm) {
    // "(%7d) ": the number right-aligned in seven columns.
    char digits[10];
    const size_t count = static_cast<size_t>(
        std::to_chars(digits, digits + sizeof digits, line.lineNumber).ptr - digits);
    out.reserve(out.size() + line.path.size() + std::max<size_t>(count, 7) + 3 + line.text.size() +
                2);
    out.append(line.path).append(1, '(');
    if (count < 7) out.append(7 - count, ' ');
    out.append(digits, count).append(") ");
  } else {
    out.reserve(out.size() + line.text.size() + 2);
  }
  out.append(line.text).append("\r\n");
}

std::string MakeEntry(const FoundLine& line) {
  std::string entry;
  AppendEntry(entry, line);
  return entry;
}
