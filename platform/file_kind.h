// Saying what stands at a path when a regular file was wanted.
#pragma once

#include <sys/types.h>

#include <string>

// "a named pipe, not a regular file" and the like, for a mode that is not a
// regular file's.
std::string NotARegularFile(mode_t mode);
