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
  // directory empty: $XDG_RUNTIME_DIR, or the temporary folder without one.
  bool Acquire(const QString& directory, const std::string& settingsPath);

  // The lock file's path for a settings file.
  static QString LockPath(const QString& directory, const std::string& settingsPath);

 private:
  int m_fd = -1;
};
