// What the command-line tools share in writing: messages on standard error,
// and output whose failure must not pass unnoticed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A dictionary folder that could not be listed, in the tools' words.
inline constexpr std::string_view kFileListFailedText =
    "a dictionary folder could not be listed (out of memory or file handles, a loop of "
    "symbolic links, or an I/O error)";

// Writes "PROGRAM: MESSAGE" and a line end to standard error. On a terminal,
// control characters in the message (from a file name, say) show as ^X.
void SayAs(std::string_view program, std::string_view message);

// Writes all of data to fd, going on after interruptions; 0 or the errno of
// the write that failed.
int WriteAll(int fd, std::string_view data);

// When fd is a pipe, asks for a buffer as large as a block of output, so that
// each block goes through in one write instead of waking the reader and the
// writer in turn every 64 KB; nothing changes where that is refused.
void WidenPipe(int fd, size_t bytes);

// Writes --help or --version text to standard output: 0 when it arrived,
// else 2 after saying why (a full disk, a closed file). A reader that went
// away ends the program by SIGPIPE first, as it ends every program that writes.
int WriteInformation(std::string_view program, std::string_view text);

// "--help" and "--version", which a tool answers at once from anywhere in its
// arguments: the exit status after writing the usage text or "PROGRAM VERSION",
// nothing for any other argument.
std::optional<int> AnswerInformation(std::string_view arg, std::string_view program,
                                     std::string_view usage, std::string_view version);

// How far a long job over many megabytes has come, on one line of a terminal
// ("indexing  42% (12 of 30 MB)"); nothing where standard error is no terminal.
class PercentProgressLine {
 public:
  explicit PercentProgressLine(std::string_view verb);
  void Show(uint64_t done, uint64_t total);
  void Clear();

 private:
  std::string m_verb;
  bool m_shown;
};
