/*
 * Keeps two keyword histories, most recent first, and carries them to and from the settings file
 * under one key per entry. Loading appends what the file holds, recording reorders the lists in
 * memory alone, and the file changes only when one of the two saves runs. Both saves build the
 * same list of keys and values for a single write, but the one made aside uses a settings file
 * object of its own.
 */
#include "engine/narudic_app.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/search_request.h"
#include "engine/settings_names.h"
#include "rules/char_class.h"

namespace {

// One capital letter per entry: at index 25 HistoryKey reaches 'Z', the last it can give.
constexpr int kSavedHistoryEntries = 26;

// Keyword 2 at index 3 gives "Keyword2D".
std::string HistoryKey(int keyword, int index) {
  return "Keyword" + std::to_string(keyword) + static_cast<char>('A' + index);
}

bool ContainsNoCase(const std::vector<std::string>& list, std::string_view text) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& entry) { return CompareTextNoCase(entry, text) == 0; });
}

// Moves an entry equal to text (in its own spelling) to the front, or puts text there.
void Record(std::vector<std::string>& history, std::string text) {
  auto found = std::find_if(history.begin(), history.end(), [&](const std::string& entry) {
    return CompareTextNoCase(entry, text) == 0;
  });
  if (found != history.end()) {
    // Taken out before the erase, which destroys the entry and leaves found invalid.
    text = std::move(*found);
    history.erase(found);
  }
  history.insert(history.begin(), std::move(text));
}

// One replacement of the settings file for both histories.
bool WriteHistories(ProfileFile& file,
                    const std::vector<std::pair<std::string, std::string>>& values) {
  std::vector<ProfileFile::Entry> entries;
  entries.reserve(values.size());
  for (const auto& [key, value] : values) entries.push_back({section::kHistory, key, value});
  return file.WriteStrings(entries);
}

}  // namespace

MsgAnswer CNarudicApp::Complain(std::string_view text, MsgButtons buttons) {
  m_frontEnd.Beep();
  return m_frontEnd.MessageBox(text, kAppTitle, buttons);
}

void CNarudicApp::LoadHistories() {
  for (int keyword = 1; keyword <= 2; ++keyword) {
    std::vector<std::string>& history = keyword == 1 ? m_history1 : m_history2;
    for (int i = 0; i < kSavedHistoryEntries; ++i) {
      std::string value = GetProfileString(section::kHistory, HistoryKey(keyword, i));
      // An empty value is skipped without ending the loop, so A and C load even where B is
      // missing. Entries already in the list stay, and a second load adds only what they lack.
      if (!value.empty() && !ContainsNoCase(history, value)) history.push_back(std::move(value));
    }
  }
}

void CNarudicApp::RecordKeywords(const SearchRequest& request) {
  if (request.keyword1IsWord) Record(m_history1, request.keyword1);
  if (request.keyword2IsWord) Record(m_history2, request.keyword2);
}

std::vector<std::pair<std::string, std::string>> CNarudicApp::HistoryValues() const {
  std::vector<std::pair<std::string, std::string>> values;
  for (int keyword = 1; keyword <= 2; ++keyword) {
    const std::vector<std::string>& history = keyword == 1 ? m_history1 : m_history2;
    // Record never trims, so the list may hold more than 26 entries; the oldest then stay in
    // memory only.
    const int count = std::min<int>(kSavedHistoryEntries, static_cast<int>(history.size()));
    for (int i = 0; i < count; ++i) values.emplace_back(HistoryKey(keyword, i), history[i]);
  }
  return values;
}

bool CNarudicApp::SaveHistories() {
  return WriteHistories(m_profile, HistoryValues());
}

std::future<std::optional<std::string>> CNarudicApp::SaveHistoriesAside() {
  // The thread gets copies: the histories may change while it writes.
  auto write = [path = m_profile.Path(), values = HistoryValues()] {
    ProfileFile file(path);
    return WriteHistories(file, values) ? std::nullopt : std::optional(file.LastError());
  };
  try {
    // Passed as a copy, not moved: the handler below needs write intact when no thread starts.
    return std::async(std::launch::async, write);
  } catch (const std::system_error&) {
    // No thread to be had: the write is made here, as it always could be.
    return std::async(std::launch::deferred, write);
  }
}

void CNarudicApp::ComplainSettingsOverLimit() {
  Complain("設定ファイルが16MBを超えているため読み込めません(;_;)\n" + m_profile.Path() +
           "\nすべての設定を既定値として扱います。");
}
