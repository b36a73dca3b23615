// The settings file: parse an arbitrary file, write one key, parse again.
//
// Input: section 0x1E key 0x1E value 0x1E file bytes. A write either is refused
// and leaves the file as it was, or it changes exactly one place: one key line
// replaced, or up to three lines (a blank line, the section header, the key
// line) inserted together, the line before them gaining a line end when it had
// none. Every other line keeps its bytes and its order, every other key reads
// back as before, and the written key reads back as written.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/cp932.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const size_t lf = bytes.find('\n');
    const size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
    lines.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end);
  }
  return lines;
}

bool SameName(std::string_view a, std::string_view b) {
  return AnsiLower(Trim(a)) == AnsiLower(Trim(b));
}

// A section header's name: up to the first ']' that is a character of its own.
bool HeaderName(std::string_view line, std::string_view& name) {
  const std::string_view text = Trim(WithoutLineEnd(line));
  if (text.empty() || text.front() != '[') return false;
  size_t close = 1;
  while (close < text.size() && text[close] != ']') {
    close += IsLeadByte(static_cast<unsigned char>(text[close])) ? 2 : 1;
  }
  if (close >= text.size()) return false;
  name = text.substr(1, close - 1);
  return true;
}

bool IsKeyLine(std::string_view line, std::string_view key, std::string_view value) {
  const std::string_view text = Trim(WithoutLineEnd(line));
  const size_t eq = text.find('=');
  return eq != std::string_view::npos && SameName(text.substr(0, eq), key) &&
         Trim(text.substr(eq + 1)) == value;
}

// The old line as it may stand in the new file: unchanged, or when it was the
// last line and had no line end, with one.
bool Kept(std::string_view oldLine, std::string_view newLine, bool last) {
  if (oldLine == newLine) return true;
  if (!last || (!oldLine.empty() && oldLine.back() == '\n')) return false;
  return newLine.substr(0, oldLine.size()) == oldLine &&
         (newLine.substr(oldLine.size()) == "\n" || newLine.substr(oldLine.size()) == "\r\n");
}

void CheckLines(std::string_view before, std::string_view after, std::string_view section,
                std::string_view key, std::string_view value) {
  const std::vector<std::string_view> oldLines = Lines(before);
  const std::vector<std::string_view> newLines = Lines(after);
  const size_t common = std::min(oldLines.size(), newLines.size());
  size_t prefix = 0;
  while (prefix < common &&
         Kept(oldLines[prefix], newLines[prefix], prefix + 1 == oldLines.size())) {
    ++prefix;
  }
  size_t suffix = 0;
  while (suffix < common - prefix &&
         oldLines[oldLines.size() - 1 - suffix] == newLines[newLines.size() - 1 - suffix]) {
    ++suffix;
  }
  const size_t removed = oldLines.size() - prefix - suffix;
  const size_t added = newLines.size() - prefix - suffix;
  FUZZ_CHECK((removed == 0 && added >= 1 && added <= 3) || (removed == 1 && added == 1));

  size_t keyLines = 0;
  for (size_t i = prefix; i < prefix + added; ++i) {
    std::string_view name;
    if (IsKeyLine(newLines[i], key, value)) {
      ++keyLines;
    } else if (HeaderName(newLines[i], name)) {
      FUZZ_CHECK(removed == 0 && SameName(name, section));
    } else {
      FUZZ_CHECK(removed == 0 && Trim(WithoutLineEnd(newLines[i])).empty());
    }
  }
  FUZZ_CHECK(keyLines == 1);
}

// Every key of every section as both files read it, except the one written.
void CheckOtherKeys(std::string_view before, ProfileFile& oldFile, ProfileFile& newFile,
                    std::string_view section, std::string_view key) {
  for (std::string_view line : Lines(before)) {
    std::string_view name;
    if (!HeaderName(line, name)) continue;
    const std::vector<std::string> keys = oldFile.Keys(name);
    for (const std::string& k : keys) {
      if (SameName(name, section) && SameName(k, key)) continue;
      FUZZ_CHECK(newFile.HasKey(name, k));
      FUZZ_CHECK(newFile.GetString(name, k) == oldFile.GetString(name, k));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempDir dir;
  const std::vector<std::string_view> parts = SplitParts(data, size, 4);
  const std::string_view section = parts[0];
  const std::string_view key = parts[1];
  const std::string_view value = parts[2];
  const std::string before(parts[3]);

  const std::string path = dir.Write("NARUDIC.INI", before);
  const std::string copy = dir.Write("BEFORE.INI", before);
  ProfileFile oldFile(copy);
  ProfileFile file(path);
  file.GetString(section, key);  // a read first, so that the write works on the cached file
  const bool written = file.WriteString(section, key, value);
  const std::string after = TempDir::Read(path);
  if (!written) {
    FUZZ_CHECK(after == before);
    return 0;
  }

  // What a reader gets back: the value up to its first line break or zero
  // byte, without the blanks around it, at most 259 bytes.
  const std::string_view stored =
      Trim(value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3))));
  ProfileFile newFile(path);
  FUZZ_CHECK(newFile.GetString(section, key) == stored.substr(0, ProfileFile::kMaxValueBytes));
  // Writing the value a key already has may leave the file as it was.
  if (after != before) CheckLines(before, after, section, key, stored);
  CheckOtherKeys(before, oldFile, newFile, section, key);
  unlink(path.c_str());
  return 0;
}
