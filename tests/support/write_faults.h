// Ways to make a file replacement fail that work for every user, root
// included (root writes through any permission bits): a full disk, a folder
// that refuses new files, and a process killed part way.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>

// Lowers the largest file size the process may write, as a full disk stops a
// write part way (the write fails with EFBIG instead of the process being
// signalled); restores the limit when it goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_old{};
  void (*m_oldHandler)(int);
};

// Makes a folder refuse new names (the immutable attribute, which stops root
// too) while the object lives; its files stay readable. Where the file system
// or the user cannot set the attribute, owner-only read and execute rights
// stand in, which stop every user but root. Works() tells whether the folder
// really refuses a new file.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Works() const { return m_works; }

 private:
  std::string m_folder;
  bool m_immutable = false;
  bool m_works = false;
};

// Where the kernel kills the child that KillDuring runs.
enum class KillPoint {
  kAtRename,      // at its first rename: everything is written and flushed, nothing renamed
  kWhileWriting,  // at the write that takes a file past limitBytes
};

// Each kill point with the signal that ends the child there.
struct KillCase {
  KillPoint point;
  int signal;
  const char* what;
};
inline constexpr KillCase kKillCases[] = {
    {KillPoint::kAtRename, SIGSYS, "killed after writing and flushing, before the rename"},
    {KillPoint::kWhileWriting, SIGXFSZ, "killed in the middle of writing the new file"},
};

// Runs work in a child process that is killed at the given point, and returns
// the signal that ended it (0 when it ended by itself, -1 when the child could
// not be set up).
int KillDuring(KillPoint point, const std::function<void()>& work, rlim_t limitBytes = 0);
