#include "tools/tool_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tools/terminal_text.h"

void SayAs(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": ";
  if (isatty(STDERR_FILENO)) {
    AppendVisibleUtf8(line, message);
  } else {
    line += message;
  }
  line += '\n';
  WriteAll(STDERR_FILENO, line);
}

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t put = write(fd, data.data(), data.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : EIO;
    data.remove_prefix(static_cast<size_t>(put));
  }
  return 0;
}

int WriteInformation(std::string_view program, std::string_view text) {
  const int error = WriteAll(STDOUT_FILENO, text);
  if (error == 0) return 0;
  SayAs(program, "cannot write to standard output: " + std::string(std::strerror(error)));
  return 2;
}
