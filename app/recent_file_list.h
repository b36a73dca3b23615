// The list of the most recently saved or opened results files, newest first,
// kept in the settings file's "Recent File List" section.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CNarudicApp;

class RecentFileList {
 public:
  explicit RecentFileList(size_t size) : m_size(size) {}

  // Paths are the file system's own (UTF-8).
  const std::vector<std::string>& Paths() const { return m_paths; }
  // Puts a path at the front, removing an earlier place of the same path.
  void Add(const std::string& path);
  void Remove(size_t index);

  // "File1" to "File<size>", each a code page 932 path.
  void ReadList(CNarudicApp& app);
  // A path that has no code page 932 form is left out; keys beyond the list's
  // end are written empty so that a shorter list reads back as it is.
  void WriteList(CNarudicApp& app) const;

 private:
  size_t m_size;
  std::vector<std::string> m_paths;
};
