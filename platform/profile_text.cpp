#include "platform/profile_text.h"

#include <algorithm>
#include <unordered_set>

#include "platform/cp932.h"

namespace {

constexpr size_t npos = std::string_view::npos;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Blanks are below 0x40, so they are never the second byte of a character.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view WithoutLineEnd(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\n') raw.remove_suffix(1);
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  return raw;
}

bool IsBlankLine(std::string_view raw) {
  return Trim(WithoutLineEnd(raw)).empty();
}

// Position of the first single-byte c in text (trail bytes that equal c do not
// count), or npos.
size_t FindSingleByte(std::string_view text, char c) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == c) return i;
    if (IsLeadByte(static_cast<unsigned char>(text[i]))) ++i;
  }
  return npos;
}

bool HoldsLineBreakOrZero(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != npos;
}

bool IsStorableSection(std::string_view section) {
  // The closing bracket must stand as a character of its own: after a name that
  // ends in a lead byte it would be read as that character's second byte.
  const std::string header = std::string(section) + "]";
  return !HoldsLineBreakOrZero(section) && FindSingleByte(header, ']') == section.size();
}

bool IsStorableKey(std::string_view key) {
  return !key.empty() && key.front() != '[' && key.front() != ';' && !HoldsLineBreakOrZero(key) &&
         key.find('=') == npos;
}

// Whether text lower-cased as AnsiLower does it equals folded, without a copy.
bool FoldedEquals(std::string_view text, std::string_view folded) {
  if (text.size() != folded.size()) return false;
  bool trail = false;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    const bool fold = !trail && c >= 'A' && c <= 'Z';
    trail = !trail && IsLeadByte(c);
    if (fold) c += 0x20;
    if (c != static_cast<unsigned char>(folded[i])) return false;
  }
  return true;
}

enum class Kind { kOther, kComment, kSection, kKey };
struct ParsedLine {
  Kind kind = Kind::kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
};

ParsedLine ParseLine(std::string_view raw) {
  const std::string_view text = Trim(WithoutLineEnd(raw));
  if (text.empty()) return {};
  if (text.front() == '[') {
    const size_t close = FindSingleByte(text.substr(1), ']');
    if (close == npos) return {};
    return {Kind::kSection, Trim(text.substr(1, close)), {}};
  }
  if (text.front() == ';') return {Kind::kComment, {}, {}};
  const size_t eq = text.find('=');
  const std::string_view key = Trim(text.substr(0, eq));
  if (eq == npos || key.empty()) return {};
  return {Kind::kKey, key, Trim(text.substr(eq + 1))};
}

}  // namespace

ProfileText::ProfileText(std::string bytes) : m_bytes(std::move(bytes)) {
  Parse();
}

void ProfileText::Parse() {
  m_lines = LinesIn(0, m_bytes.size());
  const size_t firstLf = m_bytes.find('\n');
  m_crlf = firstLf != npos && firstLf > 0 && m_bytes[firstLf - 1] == '\r';
}

std::string_view ProfileText::Raw(const Line& line) const {
  return std::string_view(m_bytes).substr(line.begin, line.end - line.begin);
}

size_t ProfileText::FindSection(std::string_view foldedSection) const {
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (m_lines[i].isSection && FoldedEquals(ParseLine(Raw(m_lines[i])).name, foldedSection)) {
      return i;
    }
  }
  return npos;
}

size_t ProfileText::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < m_lines.size() && !m_lines[i].isSection) ++i;
  return i;
}

size_t ProfileText::FindKey(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(AnsiLower(Trim(section)));
  if (header == npos) return npos;
  const std::string folded = AnsiLower(Trim(key));
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (FoldedEquals(ParseLine(Raw(m_lines[i])).name, folded)) return i;
  }
  return npos;
}

std::optional<std::string_view> ProfileText::Value(std::string_view section,
                                                   std::string_view key) const {
  const size_t i = FindKey(section, key);
  if (i == npos) return std::nullopt;
  return ParseLine(Raw(m_lines[i])).value;
}

std::vector<ProfileText::KeyValue> ProfileText::Section(std::string_view section) const {
  std::vector<KeyValue> entries;
  const size_t header = FindSection(AnsiLower(Trim(section)));
  if (header == npos) return entries;
  std::unordered_set<std::string> seen;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    // A repeated key is listed once: only its first line is ever read.
    const ParsedLine line = ParseLine(Raw(m_lines[i]));
    if (seen.insert(AnsiLower(line.name)).second) entries.push_back({line.name, line.value});
  }
  return entries;
}

std::vector<std::string> ProfileText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  for (const KeyValue& entry : Section(section)) keys.emplace_back(entry.key);
  return keys;
}

namespace {

// Start of the line that ends at pos (a line start or the end of the text).
size_t LineStartBefore(std::string_view bytes, size_t pos) {
  if (pos < 2) return 0;
  const size_t lf = bytes.rfind('\n', pos - 2);
  return lf == npos ? 0 : lf + 1;
}

}  // namespace

size_t ProfileText::EndOfSectionText(size_t header) const {
  const std::string_view bytes = m_bytes;
  const size_t floor = m_lines[header].end;
  const size_t next = SectionEnd(header);
  const size_t sectionEnd = next < m_lines.size() ? m_lines[next].begin : bytes.size();
  const auto lineBefore = [&](size_t pos) {
    const size_t start = LineStartBefore(bytes, pos);
    return bytes.substr(start, pos - start);
  };
  const auto skipBack = [&](size_t pos, auto skipped) {
    while (pos > floor && skipped(lineBefore(pos))) pos = LineStartBefore(bytes, pos);
    return pos;
  };
  const auto blank = [](std::string_view raw) { return IsBlankLine(raw); };
  const auto comment = [](std::string_view raw) { return ParseLine(raw).kind == Kind::kComment; };
  const size_t text = skipBack(sectionEnd, blank);
  // Comments after a blank line at the end of a section describe what follows.
  const size_t comments = skipBack(text, comment);
  if (comments < text && comments > floor && blank(lineBefore(comments))) {
    return skipBack(comments, blank);
  }
  return text;
}

std::vector<ProfileText::Line> ProfileText::LinesIn(size_t from, size_t to) const {
  std::vector<Line> lines;
  for (size_t start = from; start < to;) {
    const size_t lf = m_bytes.find('\n', start);
    const size_t end = lf == npos ? m_bytes.size() : lf + 1;
    const Kind kind = ParseLine(std::string_view(m_bytes).substr(start, end - start)).kind;
    if (kind == Kind::kSection || kind == Kind::kKey) {
      lines.push_back(
          {static_cast<uint32_t>(start), static_cast<uint32_t>(end), kind == Kind::kSection});
    }
    start = end;
  }
  return lines;
}

void ProfileText::Splice(size_t begin, size_t end, std::string_view text) {
  m_bytes.replace(begin, end - begin, text);
  const auto byBegin = [](const Line& line, size_t at) { return line.begin < at; };
  const auto first = std::lower_bound(m_lines.begin(), m_lines.end(), begin, byBegin);
  const auto last = std::lower_bound(first, m_lines.end(), end, byBegin);
  const ptrdiff_t delta = static_cast<ptrdiff_t>(text.size()) - static_cast<ptrdiff_t>(end - begin);
  for (auto it = last; it != m_lines.end(); ++it) {
    it->begin = static_cast<uint32_t>(static_cast<ptrdiff_t>(it->begin) + delta);
    it->end = static_cast<uint32_t>(static_cast<ptrdiff_t>(it->end) + delta);
  }
  const std::vector<Line> added = LinesIn(begin, begin + text.size());
  const auto at = m_lines.erase(first, last);
  m_lines.insert(at, added.begin(), added.end());
}

ProfileText::SetResult ProfileText::Replace(size_t begin, size_t end, std::string_view text) {
  if (m_bytes.size() - (end - begin) + text.size() > kMaxBytes) return SetResult::kTooLarge;
  Splice(begin, end, text);
  return SetResult::kSet;
}

ProfileText::SetResult ProfileText::Set(std::string_view section, std::string_view key,
                                        std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  if (!IsStorableSection(section) || !IsStorableKey(key)) return SetResult::kBadName;
  value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));

  const std::string_view lineEnd = m_crlf ? "\r\n" : "\n";
  if (const size_t existing = FindKey(section, key); existing != npos) {
    const Line line = m_lines[existing];
    const std::string_view raw = Raw(line);
    const std::string_view ending = raw.substr(WithoutLineEnd(raw).size());
    return Replace(
        line.begin, line.end,
        std::string(ParseLine(raw).name) + "=" + std::string(value) + std::string(ending));
  }

  const size_t header = FindSection(AnsiLower(section));
  const size_t insertAt = header != npos ? EndOfSectionText(header) : m_bytes.size();
  std::string added;
  size_t spliceBegin = insertAt;
  // A line without a line end can only be the file's last; it gets one before
  // anything follows it.
  if (insertAt > 0 && m_bytes[insertAt - 1] != '\n') {
    spliceBegin = LineStartBefore(m_bytes, insertAt);
    added.append(m_bytes, spliceBegin, insertAt - spliceBegin).append(lineEnd);
  }
  if (header == npos) {
    if (!m_bytes.empty() &&
        !IsBlankLine(std::string_view(m_bytes).substr(LineStartBefore(m_bytes, m_bytes.size())))) {
      added.append(lineEnd);
    }
    added.append("[").append(section).append("]").append(lineEnd);
  }
  added.append(key).append("=").append(value).append(lineEnd);
  return Replace(spliceBegin, insertAt, added);
}
