// Starting another program, detached: it runs in a session of its own, is not
// waited for and never becomes a child this process must reap. No shell is
// involved, so every argument reaches the program exactly as given.
#pragma once

#include <string>
#include <vector>

// program is a path or a name looked up in PATH (file-system bytes, UTF-8 on
// this platform); arguments follow the program's own name. The program gets
// this process's environment and working directory, none of its other open
// files, and default signal handling. True when the program is running; false
// when it could not be found or started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);
