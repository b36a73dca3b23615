/*
 * Runs a program and collects its output and exit status. RunTool makes pipes for the output
 * streams left negative, starts the program, drains the pipes and then waits. Draining comes first
 * because a program that fills a pipe nobody reads would block and never exit.
 */
#include "support/tool_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// The pointers lead into the given strings, which must outlive the spawn call unchanged. The null
// pointer ends the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

pid_t StartTool(const std::string& binary, const std::vector<std::string>& args,
                const std::vector<std::string>& env, const ToolStreams& streams) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (streams.in >= 0) {
    posix_spawn_file_actions_adddup2(&actions, streams.in, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, streams.out, 1);
  posix_spawn_file_actions_adddup2(&actions, streams.err, 2);
  std::vector<std::string> argStrings = {binary};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = env;
  std::vector<char*> argv = Pointers(argStrings);
  std::vector<char*> envp = Pointers(envStrings);
  pid_t pid = -1;
  // An empty env passes on this process's environment; any other list replaces it whole.
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(),
                                  env.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

int WaitTool(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal gives 128 plus its number, so signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Closes both descriptors when their streams end. A negative one is skipped by poll and not
// counted as open.
void DrainPipes(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = (outFd >= 0) + (errFd >= 0);
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

ToolResult RunTool(const std::string& binary, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, ToolStreams streams) {
  ToolResult run;
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  // Close-on-exec keeps the pipe ends themselves out of the program; the copies dup2 makes as 1
  // and 2 stay open there.
  if (streams.out < 0 && pipe2(outPipe, O_CLOEXEC) == 0) streams.out = outPipe[1];
  if (streams.err < 0 && pipe2(errPipe, O_CLOEXEC) == 0) streams.err = errPipe[1];
  const pid_t pid =
      streams.out >= 0 && streams.err >= 0 ? StartTool(binary, args, env, streams) : -1;
  // The write ends must go before draining, or the reads would never see the end of the stream.
  // Streams supplied by the caller are left open.
  if (outPipe[1] >= 0) close(outPipe[1]);
  if (errPipe[1] >= 0) close(errPipe[1]);
  if (pid < 0) {
    if (outPipe[0] >= 0) close(outPipe[0]);
    if (errPipe[0] >= 0) close(errPipe[0]);
    run.err = "spawn failed";
    return run;
  }
  DrainPipes(outPipe[0], errPipe[0], run.out, run.err);
  run.status = WaitTool(pid);
  return run;
}
