// Keeps a second copy of the program from running on the same settings file:
// a lock file in the user's runtime directory, locked while the program runs.
// The kernel drops the lock when the program ends, also after a crash, so a
// lock file left behind is simply taken over by the next start.
#pragma once

#include <QString>
#include <string>

class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // False when a running program holds the lock for this settings file. When
  // the lock file cannot be made at all, the program runs unguarded (true).
  // directory empty: $XDG_RUNTIME_DIR, or without one a folder of our own in
  // the temporary folder (made owner-only); one that is not ours alone is not
  // used, and UnsafeFolder() then names it.
  bool Acquire(const QString& directory, const std::string& settingsPath);
  const QString& UnsafeFolder() const { return m_unsafeFolder; }

  // The lock file's path for a settings file in a lock folder. The settings
  // file is named by the device and inode of its folder (after the symbolic
  // links that the path ends in) and its name there, so that every spelling of
  // its path ("cfg", "cfg/", "cfg/./", a link) gives the same lock, before the
  // file exists as after.
  static QString LockPath(const QString& folder, const std::string& settingsPath);

 private:
  int m_fd = -1;
  QString m_unsafeFolder;
};
