#include "platform/profile_text.h"

#include <algorithm>
#include <unordered_map>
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
  m_lines.clear();
  for (size_t start = 0; start < m_bytes.size();) {
    const size_t lf = m_bytes.find('\n', start);
    const size_t end = lf == npos ? m_bytes.size() : lf + 1;
    const Kind kind = ParseLine(std::string_view(m_bytes).substr(start, end - start)).kind;
    if (kind == Kind::kSection || kind == Kind::kKey) {
      m_lines.push_back(
          {static_cast<uint32_t>(start), static_cast<uint32_t>(end), kind == Kind::kSection});
    }
    start = end;
  }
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

namespace {

// Where the changes of a batch go in the text: one key line replaced, or new
// key lines inserted at a line start.
struct Placed {
  size_t begin;  // replaced: the line's first byte; inserted: where
  size_t end;    // replaced: one past the line's end; inserted: begin
  std::string text;
};

bool IsLastLineBlank(std::string_view bytes) {
  return IsBlankLine(bytes.substr(LineStartBefore(bytes, bytes.size())));
}

}  // namespace

ProfileText::SetResult ProfileText::Set(std::string_view section, std::string_view key,
                                        std::string_view value) {
  const Entry entry{section, key, value};
  return SetAll({&entry, 1});
}

// One walk finds the sections and keys that the batch names, a second builds
// the new text: a batch of many keys costs no more than a few passes over the
// file, where a search and a splice per key would cost one pass for each.
ProfileText::SetResult ProfileText::SetAll(std::span<const Entry> entries) {
  struct Change {
    std::string_view section;
    std::string_view key;
    std::string_view value;
    std::string foldedSection;
  };
  std::vector<Change> changes;
  std::unordered_map<std::string, size_t> changeOf;  // folded section '\n' folded key
  for (const Entry& entry : entries) {
    const std::string_view section = Trim(entry.section);
    const std::string_view key = Trim(entry.key);
    if (!IsStorableSection(section) || !IsStorableKey(key)) return SetResult::kBadName;
    const std::string_view value =
        entry.value.substr(0, entry.value.find_first_of(std::string_view("\r\n\0", 3)));
    std::string foldedSection = AnsiLower(section);
    const auto [at, fresh] =
        changeOf.try_emplace(foldedSection + '\n' + AnsiLower(key), changes.size());
    if (fresh) {
      changes.push_back({section, key, value, std::move(foldedSection)});
    } else {
      changes[at->second].value = value;
    }
  }

  // The first section of each name the batch names, and in it the first line
  // of each key it names.
  std::unordered_map<std::string, size_t> headerOf;
  for (const Change& change : changes) headerOf.emplace(change.foldedSection, npos);
  std::unordered_map<size_t, size_t> lineOf;  // change → key line
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (!m_lines[i].isSection) continue;
    const auto header = headerOf.find(AnsiLower(ParseLine(Raw(m_lines[i])).name));
    if (header == headerOf.end() || header->second != npos) continue;
    header->second = i;
    const size_t end = SectionEnd(i);
    for (size_t k = i + 1; k < end; ++k) {
      const std::string name = header->first + '\n' + AnsiLower(ParseLine(Raw(m_lines[k])).name);
      if (const auto change = changeOf.find(name); change != changeOf.end())
        lineOf.try_emplace(change->second, k);
    }
  }

  const std::string_view lineEnd = m_crlf ? "\r\n" : "\n";
  std::vector<Placed> placed;
  std::unordered_map<size_t, size_t> insertionOf;  // header → its entry in placed
  std::vector<std::string> newSections;            // in the order they are first named
  std::unordered_map<std::string, std::string> newSectionText;
  for (size_t c = 0; c < changes.size(); ++c) {
    const Change& change = changes[c];
    const std::string keyLine = std::string(change.key) + "=" + std::string(change.value);
    if (const auto line = lineOf.find(c); line != lineOf.end()) {
      const Line& record = m_lines[line->second];
      const std::string_view raw = Raw(record);
      placed.push_back({record.begin, record.end,
                        std::string(ParseLine(raw).name) + "=" + std::string(change.value) +
                            std::string(raw.substr(WithoutLineEnd(raw).size()))});
      continue;
    }
    const size_t header = headerOf.at(change.foldedSection);
    if (header == npos) {
      auto [text, fresh] = newSectionText.try_emplace(change.foldedSection);
      if (fresh) {
        newSections.push_back(change.foldedSection);
        text->second.append("[").append(change.section).append("]").append(lineEnd);
      }
      text->second.append(keyLine).append(lineEnd);
      continue;
    }
    auto [insertion, fresh] = insertionOf.try_emplace(header, placed.size());
    if (fresh) {
      const size_t at = EndOfSectionText(header);
      placed.push_back({at, at, {}});
    }
    placed[insertion->second].text.append(keyLine).append(lineEnd);
  }

  // Replaced lines and insertion points never overlap: an insertion point
  // follows a section's last key line and precedes any later one.
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.begin < b.begin; });
  std::string out;
  out.reserve(m_bytes.size());
  size_t copied = 0;
  // A line without a line end can only be the file's last; it gets one before
  // anything follows it.
  const auto endLine = [&] {
    if (!out.empty() && out.back() != '\n') out.append(lineEnd);
  };
  for (const Placed& change : placed) {
    out.append(m_bytes, copied, change.begin - copied);
    if (change.begin == change.end) endLine();
    out.append(change.text);
    copied = change.end;
  }
  out.append(m_bytes, copied, npos);
  for (const std::string& section : newSections) {
    endLine();
    if (!out.empty() && !IsLastLineBlank(out)) out.append(lineEnd);
    out.append(newSectionText.at(section));
  }
  if (out.size() > kMaxBytes) return SetResult::kTooLarge;
  // New lines keep getting the line end that the text had when it was read.
  const bool crlf = m_crlf;
  m_bytes = std::move(out);
  Parse();
  m_crlf = crlf;
  return SetResult::kSet;
}
