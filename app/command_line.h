// What the desktop program answers on its command line without opening a
// window: --help and --version, on standard output.
#pragma once

#include <cstdio>
#include <optional>

// The exit status when the arguments ask for one of those answers (written to
// out; 1 when it could not be written), nullopt when the program is to start.
std::optional<int> AnswerInfoOption(int argc, char** argv, std::FILE* out);
