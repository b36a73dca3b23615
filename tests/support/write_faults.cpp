/*
 * Makes writes, file creation or renames fail on demand through process limits, folder attributes
 * and a seccomp filter. The two guard classes change state in their constructors and put it back
 * in their destructors, so the failure lasts as long as the object. KillDuring changes only a
 * forked child, so its limits and filter end with that child, and the parent learns the outcome
 * from the wait status alone.
 */
#include "support/write_faults.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &m_old);
  // Ignored before the limit drops, since SIGXFSZ ends a process by default; with the signal
  // ignored, the write returns EFBIG.
  m_oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = m_old;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &m_old);
  signal(SIGXFSZ, m_oldHandler);
}

namespace {

bool SetImmutable(const std::string& folder, bool on) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}

// Whether a new file can be made in the folder (the probe is removed again).
bool TakesNewFiles(const std::string& folder) {
  const std::string probe = folder + "/.probe";
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

// A filter that kills the process at any rename system call.
bool KillAtRename() {
#if defined(__x86_64__)
  constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
#ifdef __NR_rename
  constexpr unsigned kRename = __NR_rename;
#else
  constexpr unsigned kRename = __NR_renameat;  // only the *at forms exist here
#endif
  // Jump counts start at the next instruction: a match on kRename skips 3, over two compares and
  // the ALLOW, to the KILL; the later compares skip 2 and 1 to the same place. The architecture is
  // checked first because call numbers differ between architectures.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kRename, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::string folder) : m_folder(std::move(folder)) {
  m_immutable = SetImmutable(m_folder, true);
  if (!m_immutable) chmod(m_folder.c_str(), 0500);
  m_works = !TakesNewFiles(m_folder);
}

ReadOnlyFolder::~ReadOnlyFolder() {
  // The attribute goes first: an immutable folder refuses chmod, even from root.
  if (m_immutable) SetImmutable(m_folder, false);
  chmod(m_folder.c_str(), 0700);
}

int KillDuring(KillPoint point, const std::function<void()>& work, rlim_t limitBytes) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // No core file for the deliberate death.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    bool armed = false;
    if (point == KillPoint::kAtRename) {
      armed = KillAtRename();
    } else {
      signal(SIGXFSZ, SIG_DFL);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = limitBytes;
      armed = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Status 100 tells the parent that the setup failed, so work must not itself exit with 100:
    // that would be returned as -1.
    if (!armed) _exit(100);
    work();
    // Skips the exit handlers and stream buffers copied from the parent.
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFSIGNALED(status)) return WTERMSIG(status);
  return WEXITSTATUS(status) == 100 ? -1 : 0;
}
