// Runs a built command-line tool the way a script would: no shell, standard
// input from /dev/null, standard output and error through pipes, unless the
// test hands the child descriptors of its own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ToolResult {
  int status = -1;  // exit status, or 128 + signal; -1 when it could not start
  std::string out;
  std::string err;
};

// The child's standard streams: a descriptor to give it, or -1 for the default
// (standard input from /dev/null; RunTool catches the others through pipes).
struct ToolStreams {
  int in = -1;
  int out = -1;
  int err = -1;
};

// Starts binary with these arguments; env, when not empty, replaces the
// environment. StartTool needs out and err given. The process id, or -1 when
// it could not start.
pid_t StartTool(const std::string& binary, const std::vector<std::string>& args,
                const std::vector<std::string>& env, const ToolStreams& streams);
// The exit status, or 128 + signal.
int WaitTool(pid_t pid);
// Reads both pipes until the child closes them, so that neither can fill up;
// a descriptor of -1 is not read. Closes what it reads.
void DrainPipes(int outFd, int errFd, std::string& out, std::string& err);

// Runs a tool to its end; the streams given are the child's, the others are
// caught in the result.
ToolResult RunTool(const std::string& binary, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {}, ToolStreams streams = {});
