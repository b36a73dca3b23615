/*
 * Copies a descriptor to its end into a temporary file without a name and answers with a
 * /proc/self/fd path to it. On success the spool's descriptor stays open, because the path works
 * only while it is; a copy that fails or is stopped closes it and returns an empty path. The loop
 * looks at the stop signal before each read, so CatchStopSignals has to have run for a signal to
 * end the copy this way.
 */
#include "tools/input_spool.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "tools/stop_signals.h"
#include "tools/tool_output.h"

namespace {

constexpr size_t kCopyBytes = size_t{1} << 20;

std::string TemporaryFolder() {
  const char* dir = getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// A new file with no name: O_TMPFILE where the file system has it, else a
// named file unlinked at once.
int CreateUnlinkedFile(std::string* error) {
  const std::string dir = TemporaryFolder();
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string pattern = dir + "/wordprobe-input-XXXXXX";
  fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot make a temporary file in " + dir + ": " + std::strerror(errno);
    return -1;
  }
  unlink(pattern.c_str());
  return fd;
}

}  // namespace

std::string SpoolToTemporaryFile(int fd, std::string* error) {
  const int spool = CreateUnlinkedFile(error);
  if (spool < 0) return {};
  const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyBytes);
  while (CaughtStopSignal() == 0) {
    const ssize_t got = read(fd, buffer.get(), kCopyBytes);
    // An interrupted read goes back to the loop's condition, which is where a caught stop signal
    // ends the copy.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = std::string("cannot read the input: ") + std::strerror(errno);
      break;
    }
    if (got == 0) return "/proc/self/fd/" + std::to_string(spool);
    if (const int failed =
            WriteAll(spool, std::string_view(buffer.get(), static_cast<size_t>(got)));
        failed != 0) {
      *error = std::string("cannot keep the input in a temporary file: ") + std::strerror(failed);
      break;
    }
  }
  // A stop signal takes precedence over a read or write error.
  if (CaughtStopSignal() != 0) *error = "stopped";
  close(spool);
  return {};
}
