// The desktop program's command line: --help and --version, answered on
// standard output without opening a window, and a word to search for at start.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// The exit status when the arguments ask for one of those answers (written to
// out; 1 when it could not be written), nullopt when the program is to start.
std::optional<int> AnswerInfoOption(int argc, char** argv, std::FILE* out);

// The word to search for at start, `wordprobe WORD` (UTF-8): the first argument
// that is not an option, or the one after "--"; nullopt without one.
std::optional<std::string> SearchWordArgument(int argc, char** argv);
