// A fresh folder under the system's temporary folder, removed with its contents
// when the object goes.
#pragma once

#include <string>
#include <string_view>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending in '/'.
  const std::string& Path() const { return m_path; }
  // Writes bytes to a file in the folder and returns its full path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // Reads a whole file (empty when it cannot be read).
  static std::string Read(const std::string& path);

 private:
  std::string m_path;
};
