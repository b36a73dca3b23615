// The application object of the core: settings-file access, the busy and stop
// flags and the two keyword histories. The desktop program, the command-line
// tools and the tests each create one.
#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/front_end.h"
#include "platform/profile_file.h"

struct SearchRequest;

// The program's title, the caption of every message box.
inline constexpr std::string_view kAppTitle = "WordProbe";

class CNarudicApp {
 public:
  CNarudicApp(ProfileFile& profile, FrontEnd& frontEnd)
      : m_profile(profile), m_frontEnd(frontEnd) {}

  // Settings access (section and key are code page 932 bytes).
  int GetProfileInt(std::string_view section, std::string_view key, int def) {
    return m_profile.GetInt(section, key, def);
  }
  std::string GetProfileString(std::string_view section, std::string_view key,
                               std::string_view def = {}) {
    return m_profile.GetString(section, key, def);
  }
  // Every key of a section with its value as GetProfileString reads it.
  std::vector<ProfileFile::KeyValue> GetProfileSection(std::string_view section) {
    return m_profile.Section(section);
  }
  bool WriteProfileInt(std::string_view section, std::string_view key, int value) {
    return m_profile.WriteInt(section, key, value);
  }
  bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
    return m_profile.WriteString(section, key, value);
  }
  ProfileFile& Profile() { return m_profile; }
  FrontEnd& Ui() { return m_frontEnd; }

  // Beep, then the message in a box with the application title as caption.
  MsgAnswer Complain(std::string_view text, MsgButtons buttons = MsgButtons::Ok);
  // Says that the settings file is too large to be read, so that every setting
  // reads as its default.
  void ComplainSettingsOverLimit();

  // Keyword histories, most recent first.
  void LoadHistories();
  // Records the request's keywords at the front of their histories, each only
  // when it is a word (a group name is never recorded).
  void RecordKeywords(const SearchRequest& request);
  // Writes the first 26 entries of each history; false when the settings file
  // could not be written.
  bool SaveHistories();
  // The same write on a thread of its own, with a settings file object of its
  // own on the same file, so that a search need not wait for the disk: this
  // program's writers take turns through the file's lock and each redoes its
  // change on what the file holds then, and a reader sees the new file at its
  // next look. The result (waited for when asked, or when it is destroyed) is
  // empty when the write succeeded, else why it failed.
  std::future<std::optional<std::string>> SaveHistoriesAside();
  const std::vector<std::string>& History1() const { return m_history1; }
  const std::vector<std::string>& History2() const { return m_history2; }

  int16_t m_busy = 0;  // 1 while a search runs
  int16_t m_stop = 0;  // set by the Stop command
  // Dictionary files whose encoding was looked at in this run of the program,
  // so that each is looked at, and reported, once.
  std::unordered_set<std::string> m_encodingChecked;

 private:
  ProfileFile& m_profile;
  FrontEnd& m_frontEnd;
  // The keys and values SaveHistories writes.
  std::vector<std::pair<std::string, std::string>> HistoryValues() const;
  std::vector<std::string> m_history1;
  std::vector<std::string> m_history2;
};
