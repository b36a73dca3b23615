#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/file_kind.h"

namespace {

bool Fail(std::string* error, int err) {
  if (error) *error = std::strerror(err);
  return false;
}

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace

std::string ReplacedPath(const std::string& path, std::string* error) {
  std::string current = path;
  // As many links as the kernel itself follows before it gives up.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return current;  // gone meanwhile: the path itself is written
    target.resize(static_cast<size_t>(n));
    current = target.starts_with('/') ? target : FolderOf(current) + target;
  }
  Fail(error, ELOOP);
  return {};
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error,
                         const BeforeReplace& beforeRename) {
  const std::string target = ReplacedPath(path, error);
  if (target.empty()) return false;
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    return Fail(error, target + " is " + NotARegularFile(old.st_mode));
  }

  const std::string folder = FolderOf(target);
  std::string temp = folder + "." + target.substr(folder.size()) + ".XXXXXX";
  // Close-on-exec: an editor started meanwhile must not inherit the file.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);

  // Keep the old file's permissions; a new file gets the usual ones.
  const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
  int err = errno;
  std::string why;  // set when the last look gives the replacement up
  if (ok && beforeRename && !beforeRename(fd, &why)) ok = false;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return why.empty() ? Fail(error, err) : Fail(error, std::move(why));
  }
  // Make the rename itself last through a crash.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  if (error) error->clear();
  return true;
}
