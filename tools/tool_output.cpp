/*
 * WriteAll carries both messages and information text to a descriptor and reports a failure as an
 * errno, which WriteInformation turns into a message through SayAs and an exit status. SayAs
 * itself ignores a failed write. PercentProgressLine writes to standard error through stdio
 * instead and shares that terminal with SayAs, so Clear has to come before a message.
 */
#include "tools/tool_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
    // A write that takes nothing and reports no error counts as EIO, so that the loop cannot spin
    // on it.
    if (put <= 0) return put < 0 ? errno : EIO;
    data.remove_prefix(static_cast<size_t>(put));
  }
  return 0;
}

void WidenPipe(int fd, size_t bytes) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
  // A pipe already that large is left alone, so the call never shrinks one.
  if (fcntl(fd, F_GETPIPE_SZ) >= static_cast<int>(bytes)) return;
  fcntl(fd, F_SETPIPE_SZ, static_cast<int>(bytes));
}

int WriteInformation(std::string_view program, std::string_view text) {
  const int error = WriteAll(STDOUT_FILENO, text);
  if (error == 0) return 0;
  SayAs(program, "cannot write to standard output: " + std::string(std::strerror(error)));
  return 2;
}

std::optional<int> AnswerInformation(std::string_view arg, std::string_view program,
                                     std::string_view usage, std::string_view version) {
  if (arg == "--help") return WriteInformation(program, usage);
  if (arg == "--version") {
    return WriteInformation(program, std::string(program) + " " + std::string(version) + "\n");
  }
  return std::nullopt;
}

PercentProgressLine::PercentProgressLine(std::string_view verb)
    : m_verb(verb), m_shown(isatty(STDERR_FILENO)) {}

void PercentProgressLine::Show(uint64_t done, uint64_t total) {
  if (!m_shown) return;
  // A job of no bytes shows 100% instead of dividing by zero; 12 of 30 bytes give 1200 / 30 = 40.
  const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
  std::fprintf(stderr, "\r\x1b[K%s %3d%% (%llu of %llu MB)", m_verb.c_str(), percent,
               static_cast<unsigned long long>(done >> 20),
               static_cast<unsigned long long>(total >> 20));
  std::fflush(stderr);
}

void PercentProgressLine::Clear() {
  if (m_shown) std::fputs("\r\x1b[K", stderr);
}
