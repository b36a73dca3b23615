#include "engine/word_groups.h"

#include <algorithm>
#include <unordered_map>

#include "engine/narudic_app.h"
#include "engine/settings_names.h"
#include "platform/cp932.h"
#include "rules/char_class.h"

namespace {

// A chunk of group names is closed once it is longer than this.
constexpr size_t kNameChunkBytes = 200;

// Orders names as the lists show them: folded letters first, bytes to break ties.
bool NameLess(const std::string& a, const std::string& b) {
  const int order = CompareTextNoCase(a, b);
  return order != 0 ? order < 0 : a < b;
}

bool FoldedLess(std::string_view a, std::string_view b) {
  return CompareTextNoCase(a, b) < 0;
}

}  // namespace

std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find('|', start);
    if (end == std::string_view::npos) end = value.size();
    if (end > start) items.emplace_back(value.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

std::string JoinList(const std::vector<std::string>& items) {
  std::string value;
  for (const std::string& item : items) value += item + '|';
  return value;
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
  return CompareTextNoCase(a, b) == 0;
}

SortedNames::SortedNames(std::vector<std::string> names) : m_names(std::move(names)) {
  // Stable, so that equal names keep the order in which they came, as Add keeps it.
  std::stable_sort(m_names.begin(), m_names.end(), NameLess);
}

SortedNames SortedNames::Distinct(std::vector<std::string> names) {
  // Names equal without case become neighbours in the order they came, so the
  // first of each run is the one to keep; what is left differs pairwise without
  // case and so is in NameLess order already.
  std::stable_sort(names.begin(), names.end(), FoldedLess);
  names.erase(std::unique(names.begin(), names.end(), SameNameNoCase), names.end());
  SortedNames sorted;
  sorted.m_names = std::move(names);
  return sorted;
}

size_t SortedNames::Add(std::string name) {
  const auto place = std::upper_bound(m_names.begin(), m_names.end(), name, NameLess);
  const size_t index = static_cast<size_t>(place - m_names.begin());
  m_names.insert(place, std::move(name));
  return index;
}

std::optional<size_t> SortedNames::Find(std::string_view name) const {
  // Names equal without case stand together in the list: the first of them.
  const auto found = std::lower_bound(
      m_names.begin(), m_names.end(), name,
      [](const std::string& each, std::string_view wanted) { return FoldedLess(each, wanted); });
  if (found == m_names.end() || !SameNameNoCase(*found, name)) return std::nullopt;
  return static_cast<size_t>(found - m_names.begin());
}

void SortedNames::RemoveAt(size_t index) {
  m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string GroupNameKey(size_t index) {
  return index == 0 ? std::string("Name") : "Name" + std::to_string(index);
}

SortedNames LoadGroupNames(CNarudicApp& app) {
  // The section is read once and its keys looked up here: the list may run to
  // many thousands of keys.
  std::unordered_map<std::string, std::string> chunks;
  for (ProfileFile::KeyValue& entry : app.GetProfileSection(section::kWordGroupNames)) {
    chunks.emplace(AnsiLower(entry.key), std::move(entry.value));
  }
  std::vector<std::string> names;
  for (size_t index = 0;; ++index) {
    const auto chunk = chunks.find(AnsiLower(GroupNameKey(index)));
    if (chunk == chunks.end() || chunk->second.empty()) break;
    for (std::string& name : SplitList(chunk->second)) names.push_back(std::move(name));
  }
  return SortedNames::Distinct(std::move(names));
}

std::vector<ProfileEntry> GroupNameWrites(CNarudicApp& app, const std::vector<std::string>& names) {
  std::vector<ProfileEntry> writes;
  std::string chunk;
  for (const std::string& name : names) {
    chunk += name + '|';
    if (chunk.size() > kNameChunkBytes) {
      writes.push_back({GroupNameKey(writes.size()), std::move(chunk)});
      chunk.clear();
    }
  }
  const bool listEnds = chunk.empty();
  writes.push_back({GroupNameKey(writes.size()), std::move(chunk)});
  if (!listEnds) {
    // Readers go on until an empty key, so one left from a longer list would
    // bring its names back.
    const std::string next = GroupNameKey(writes.size());
    if (!app.GetProfileString(section::kWordGroupNames, next).empty()) writes.push_back({next, ""});
  }
  return writes;
}

ProfileEntry GroupWordsWrite(std::string_view group, const std::vector<std::string>& words) {
  return {std::string(group), JoinList(words)};
}
