// Tells whether a file may have changed since it was last looked at, from what
// stat says of it (device, inode, size, modification time to the nanosecond):
// a replacement gives a new inode, a write in place a new size or time. Readers
// that keep values of the settings file in memory ask it instead of reading
// the file again at every paint.
#pragma once

#include <sys/types.h>
#include <ctime>
#include <string>

class FileIdentityWatch {
 public:
  explicit FileIdentityWatch(std::string path) : m_path(std::move(path)) {}

  // True at the first call and whenever the file's identity differs from the
  // one seen at the last call (a missing file is an identity of its own).
  bool Changed();

 private:
  std::string m_path;
  bool m_seen = false;
  bool m_exists = false;
  dev_t m_dev = 0;
  ino_t m_ino = 0;
  off_t m_size = 0;
  timespec m_mtime{};
};
