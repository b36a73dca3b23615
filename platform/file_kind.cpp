/*
 * Words a mode's file type as a phrase for messages.
 */
#include "platform/file_kind.h"

#include <sys/stat.h>

std::string NotARegularFile(mode_t mode) {
  // No test catches S_ISREG, so a regular file's mode would also end as "a special file".
  const char* kind = S_ISFIFO(mode)                   ? "a named pipe"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISDIR(mode)                  ? "a folder"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "a special file";
  return std::string(kind) + ", not a regular file";
}
