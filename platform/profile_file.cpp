#include "platform/profile_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/number_text.h"

// When is the cached text still the file? A write by this program replaces the
// file, and a write by another program either does the same or rewrites it in
// place; either way the device and inode, the size or the modification time
// change, so the text is read again exactly when one of them differs, however
// young or however far in the future the file's time is. The one change this
// cannot see is a rewrite in place, keeping the size, within the same tick of
// the file-time clock as the version read (or a replacement that also gets the
// inode number of that version back). Linux keeps file times in nanoseconds and
// stamps a change that follows a look at the file with a fresh fine-grained
// time on current kernels, so such a rewrite would have to land within
// microseconds of the read; this program's own writers rule it out altogether
// (each gives the new file a later time than the one it replaces).

namespace {

constexpr int kReadAttempts = 5;    // reads of a file that changes while it is read
constexpr int kWriteAttempts = 10;  // changes redone on a file that another program rewrote
// How long a write waits for another writer of this program: far longer than
// any write takes, short enough that a stopped program cannot hang this one.
constexpr auto kLockPatience = std::chrono::seconds(10);
constexpr auto kLockPollMax = std::chrono::milliseconds(5);
// A pause before a change is made again, for the other program to finish.
constexpr auto kRetryPause = std::chrono::milliseconds(10);

const std::string kTooLarge = "the settings file would grow beyond 16 MiB";
const std::string kIsTooLarge = "the settings file is larger than 16 MiB";

// The old profile functions took C strings: the text ends at a zero byte.
std::string_view UpToZero(std::string_view s) {
  return s.substr(0, s.find('\0'));
}

// A stored value as a string reader gets it.
std::string ReadBack(std::string_view stored) {
  return std::string(UpToZero(stored).substr(0, ProfileFile::kMaxValueBytes));
}

// Creates dir and its missing parents (owner-only, like other per-user
// configuration folders).
bool MakeDirectories(const std::string& dir) {
  struct stat st;
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string prefix = dir.substr(0, slash);
    if (stat(prefix.c_str(), &st) != 0 && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

bool MakeFolderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos || MakeDirectories(file.substr(0, slash + 1));
}

bool TimeAfter(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Gives the new file (still open) a later modification time than the version it
// replaces, should the clock not have moved on since; a version dated ahead of
// the clock does not drag the new file's time along.
void KeepTimeMovingOn(int fd, const timespec& previous) {
  struct stat st;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (fstat(fd, &st) != 0 || TimeAfter(st.st_mtim, previous) || previous.tv_sec > now.tv_sec + 1) {
    return;
  }
  timespec later = previous;
  if (++later.tv_nsec == 1000000000) {
    later.tv_nsec = 0;
    ++later.tv_sec;
  }
  const timespec times[2] = {{0, UTIME_OMIT}, later};
  futimens(fd, times);
}

// The lock that this program's writers of one settings file take in turn: an
// exclusive flock on a hidden file beside it, held while the file is read,
// changed and replaced. The lock file stays; it is empty.
class WriteLock {
 public:
  ~WriteLock() {
    if (m_fd >= 0) close(m_fd);  // closing releases the lock
  }
  bool Take(const std::string& target, std::string* why) {
    const size_t slash = target.rfind('/');
    const std::string path = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".lock";
    m_fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (m_fd < 0) {
      *why = "cannot open the lock file " + path + ": " + std::strerror(errno);
      return false;
    }
    const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
    std::chrono::microseconds pause(50);  // a write takes milliseconds: look soon, then less often
    while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUp) {
        *why = "another program keeps the settings file locked (" + path + ")";
        return false;
      }
      std::this_thread::sleep_for(pause);
      pause = std::min<std::chrono::microseconds>(pause * 2, kLockPollMax);
    }
    return true;
  }

 private:
  int m_fd = -1;
};

}  // namespace

ProfileFile::ProfileFile(std::string path) : m_path(std::move(path)) {}

std::string ProfileFile::DefaultPath() {
  std::string base;
  const char* xdg = getenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;  // relative values are to be ignored
  } else {
    if (home == nullptr || home[0] == '\0') {
      const passwd* pw = getpwuid(getuid());
      home = pw != nullptr ? pw->pw_dir : ".";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/WordProbe/NARUDIC.INI";
}

ProfileFile::Snapshot ProfileFile::ReadSnapshot(const std::string& path) {
  Snapshot snap;
  const auto identityOf = [](const struct stat& st) {
    return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  };
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    snap = Snapshot{};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      // A missing file is created by the first write; any other failure may
      // hide a file that a write must not replace blindly.
      if (errno != ENOENT) {
        snap.state = State::kUnreadable;
        snap.error = std::strerror(errno);
      }
      return snap;
    }
    struct stat before;
    struct stat after;
    const bool statted = fstat(fd, &before) == 0;
    if (!statted || !S_ISREG(before.st_mode)) {
      snap.state = State::kUnreadable;
      snap.error = std::strerror(!statted ? errno : S_ISDIR(before.st_mode) ? EISDIR : EINVAL);
      close(fd);
      return snap;
    }
    snap.identity = identityOf(before);
    snap.state = State::kRead;
    if (static_cast<uint64_t>(before.st_size) > kMaxFileBytes) {
      close(fd);
      snap.state = State::kOverLimit;
      return snap;
    }
    snap.bytes.reserve(static_cast<size_t>(before.st_size));
    char block[65536];
    for (;;) {
      const ssize_t n = read(fd, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        snap.state = State::kUnreadable;
        snap.error = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      if (snap.bytes.size() + static_cast<size_t>(n) > kMaxFileBytes) {
        snap.state = State::kOverLimit;  // it grew while it was read
        snap.bytes.clear();
        break;
      }
      snap.bytes.append(block, static_cast<size_t>(n));
    }
    const bool steady = fstat(fd, &after) == 0 && identityOf(after) == snap.identity;
    close(fd);
    if (snap.state != State::kRead) return snap;
    // A program rewriting the file in place shows a part of it for a moment:
    // only a read during which nothing moved, of every byte, is the file.
    if (steady && snap.bytes.size() == static_cast<size_t>(after.st_size)) return snap;
  }
  snap = Snapshot{};
  snap.state = State::kUnreadable;
  snap.error = "the settings file kept changing while it was read";
  return snap;
}

void ProfileFile::Refresh() {
  struct stat st;
  const bool statted = stat(m_path.c_str(), &st) == 0;
  if (!statted && errno == ENOENT) {
    m_state = State::kMissing;
    m_text = ProfileText();
    m_cached = false;
    return;
  }
  if (statted && m_cached && Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim} == m_identity)
    return;
  Snapshot snap = ReadSnapshot(m_path);
  m_state = snap.state;
  m_identity = snap.identity;
  m_text = ProfileText(std::move(snap.bytes));
  // Failures are looked at again next time: a folder's rights may change
  // without the file's time.
  m_cached = m_state == State::kRead || m_state == State::kOverLimit;
}

std::optional<std::string_view> ProfileFile::Lookup(std::string_view section,
                                                    std::string_view key) {
  Refresh();
  return m_text.Value(section, key);
}

int ProfileFile::GetInt(std::string_view section, std::string_view key, int def) {
  const std::optional<std::string_view> value = Lookup(section, key);
  return value ? ParseDecimal(UpToZero(*value)) : def;
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view def) {
  const std::optional<std::string_view> value = Lookup(section, key);
  return value ? ReadBack(*value) : std::string(def);
}

bool ProfileFile::HasKey(std::string_view section, std::string_view key) {
  return Lookup(section, key).has_value();
}

std::vector<std::string> ProfileFile::Keys(std::string_view section) {
  Refresh();
  return m_text.Keys(section);
}

std::vector<ProfileFile::KeyValue> ProfileFile::Section(std::string_view section) {
  Refresh();
  std::vector<KeyValue> entries;
  for (const ProfileText::KeyValue& entry : m_text.Section(section)) {
    entries.push_back({std::string(entry.key), ReadBack(entry.value)});
  }
  return entries;
}

bool ProfileFile::MakeFolder() {
  std::string ignored;
  const std::string target = ReplacedPath(m_path, &ignored);
  return !target.empty() && MakeFolderOf(target);
}

bool ProfileFile::IsOverLimit() {
  Refresh();
  return m_state == State::kOverLimit;
}

bool ProfileFile::WriteInt(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  const Entry entry{section, key, value};
  return WriteStrings({&entry, 1});
}

namespace {

// Whether some process has the open file open for writing, asked by trying for
// a read lease, which the kernel grants only when nobody has. False where no
// lease is to be had (another user's file, a file system without leases).
bool BeingWrittenElsewhere(int fd) {
  // A lease broken while held is signalled; SIGURG is ignored unless a program
  // asks for it, where the usual SIGIO would end the program.
  if (fcntl(fd, F_SETSIG, SIGURG) != 0) return false;
  if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    fcntl(fd, F_SETLEASE, F_UNLCK);
    return false;
  }
  return errno == EAGAIN;
}

}  // namespace

// Still the version read, and not in the middle of a rewrite in place (which a
// program may pause between emptying the file and writing it anew).
bool ProfileFile::IsUnchanged(const std::string& path, const Snapshot& read) {
  if (read.state == State::kMissing) {
    struct stat st;
    return stat(path.c_str(), &st) != 0 && errno == ENOENT;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  const bool same = fstat(fd, &st) == 0 &&
                    Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim} == read.identity &&
                    !BeingWrittenElsewhere(fd);
  close(fd);
  return same;
}

bool ProfileFile::Fail(std::string why) {
  m_lastError = std::move(why);
  return false;
}

// Read, change and replace under the lock, the read always from the file itself:
// the cache may be older than a write by another copy of the program. Before the
// rename the file must still be the version read; a program that does not take
// the lock may have rewritten it meanwhile, and then the change is made again
// on what it holds now.
bool ProfileFile::WriteStrings(std::span<const Entry> entries) {
  m_lastError.clear();
  std::string error;
  const std::string target = ReplacedPath(m_path, &error);
  if (target.empty()) return Fail(error);
  if (!MakeFolderOf(target)) return Fail(std::strerror(errno));
  WriteLock lock;
  if (!lock.Take(target, &error)) return Fail(error);

  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    Snapshot snap = ReadSnapshot(target);

    if (snap.state == State::kUnreadable) return Fail(snap.error);
    if (snap.state == State::kOverLimit) return Fail(kIsTooLarge);
    ProfileText text(std::move(snap.bytes));
    switch (text.SetAll(entries)) {
      case ProfileText::SetResult::kSet:
        break;
      case ProfileText::SetResult::kBadName:
        return Fail(std::strerror(EINVAL));
      case ProfileText::SetResult::kTooLarge:
        return Fail(kTooLarge);
    }
    Identity written;
    bool changed = false;
    const auto stillTheVersionRead = [&](int fd, std::string* why) {
      if (snap.state == State::kRead) KeepTimeMovingOn(fd, snap.identity.mtime);
      struct stat st;
      changed = !IsUnchanged(target, snap);
      if (changed || fstat(fd, &st) != 0) {
        *why = changed ? "the settings file changed while it was written" : std::strerror(errno);
        return false;
      }
      written = Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
      return true;
    };
    if (WriteFileAtomically(target, text.Bytes(), &error, stillTheVersionRead)) {
      // What was written is the file now: the cache takes it as it stands.
      m_text = std::move(text);
      m_state = State::kRead;
      m_identity = written;
      m_cached = true;
      return true;
    }
    if (!changed) return Fail(error);
    std::this_thread::sleep_for(kRetryPause);
  }
  return Fail("the settings file kept changing while it was written");
}
