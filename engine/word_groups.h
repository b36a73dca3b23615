// Word groups as the settings file keeps them: the words of a group under
// "WordGroup" / its name, and the names of all groups, for the word-group editor
// and the history dialog, under "WordGroupNames" / "Name", "Name1", "Name2", ...
// Both are lists: each item followed by "|".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CNarudicApp;

// One key and the value to write under it.
struct ProfileEntry {
  std::string key;
  std::string value;
  bool operator==(const ProfileEntry&) const = default;
};

// A stored list split at "|"; separators at either end and runs of them give no
// empty items.
std::vector<std::string> SplitList(std::string_view value);
// The items each followed by "|"; "" for no items.
std::string JoinList(const std::vector<std::string>& items);

// Whether two names are the same when single-byte letters are folded; double-byte
// characters compare whole, so a trail byte that looks like a letter is not folded.
bool SameNameNoCase(std::string_view a, std::string_view b);

// Names kept in the order the dialogs' lists show them: single-byte letters
// folded first, then byte order.
class SortedNames {
 public:
  SortedNames() = default;
  // The names in the order that adding them one by one gives, sorted at once.
  explicit SortedNames(std::vector<std::string> names);
  // The names, each once: of names equal under SameNameNoCase the first is kept,
  // as adding only the names not yet contained one by one keeps it.
  static SortedNames Distinct(std::vector<std::string> names);

  // Inserts the name at its place (also when an equal one is there) and returns
  // that place.
  size_t Add(std::string name);
  // The place of a name equal under SameNameNoCase; nullopt when there is none.
  std::optional<size_t> Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name).has_value(); }
  void RemoveAt(size_t index);
  void Clear() { m_names.clear(); }

  const std::vector<std::string>& Names() const { return m_names; }
  const std::string& At(size_t index) const { return m_names[index]; }
  size_t Size() const { return m_names.size(); }
  bool Empty() const { return m_names.empty(); }

 private:
  std::vector<std::string> m_names;
};

// The key of the chunk of group names at index: "Name", then "Name1", "Name2", ...
std::string GroupNameKey(size_t index);

// The stored group names, each once: "Name", then "Name1" upwards until a key is
// missing or empty.
SortedNames LoadGroupNames(CNarudicApp& app);

// What storing the names writes under "WordGroupNames", in order. The names go in
// list order into chunks; a chunk is closed as soon as it passes 200 bytes, and
// the rest, even when empty, closes the list. A key after the last chunk that
// still holds names from a longer list is emptied, so that a deleted group's
// name never comes back.
std::vector<ProfileEntry> GroupNameWrites(CNarudicApp& app, const std::vector<std::string>& names);

// What storing a group's words writes under "WordGroup".
ProfileEntry GroupWordsWrite(std::string_view group, const std::vector<std::string>& words);
