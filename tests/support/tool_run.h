// Runs a built command-line tool the way a script would: no shell, standard
// input from /dev/null, standard output and error through pipes.
#pragma once

#include <string>
#include <vector>

struct ToolResult {
  int status = -1;  // exit status, or 128 + signal; -1 when it could not start
  std::string out;
  std::string err;
};

// binary is the tool's path; env, when not empty, replaces the environment.
ToolResult RunTool(const std::string& binary, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {});
