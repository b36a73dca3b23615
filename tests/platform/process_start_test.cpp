// Starting a program detached: a small script records its arguments and session.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process_start.h"
#include "support/temp_dir.h"

namespace {

// Writes one argument a line to args, and its session id to sid, each file
// appearing whole (renamed into place) once the script is done.
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$dir/args.tmp\"\n"
    "stat=$(cat /proc/$$/stat); set -- ${stat##*) }\n"  // state ppid pgrp session ...
    "printf '%s\\n' \"$4\" > \"$dir/sid.tmp\"\n"
    "mv \"$dir/sid.tmp\" \"$dir/sid\"\n"
    "mv \"$dir/args.tmp\" \"$dir/args\"\n";

std::string WaitForFile(const std::string& path) {
  for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return TempDir::Read(path);
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ProcessStartTest, ArgumentsArriveAsGivenAndNothingElseRuns) {
  TempDir dir;
  const std::string script = dir.Write("rec order.sh", kRecorder);  // a blank in its own name
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  const std::vector<std::string> arguments = {
      dir.Path() + "my dics/A B.TXT",
      "it's \"quoted\"",
      "a;touch " + dir.Path() + "semi",
      "$(touch " + dir.Path() + "subst)",
      "`touch " + dir.Path() + "tick`",
      "-rf",
      "",
      "\x8e\xab\x8f\x91",  // 辞書 in code page 932: bytes pass unchanged
  };
  ASSERT_TRUE(StartDetached(script, arguments));
  EXPECT_EQ(LinesOf(WaitForFile(dir.Path() + "args")), arguments);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "semi"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "subst"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "tick"));
  // A session of its own: closing this program's terminal leaves the editor alone.
  const std::vector<std::string> sid = LinesOf(WaitForFile(dir.Path() + "sid"));
  ASSERT_EQ(sid.size(), 1u);
  EXPECT_GT(std::stol(sid[0]), 1);
  EXPECT_NE(sid[0], std::to_string(getsid(0)));
}

TEST(ProcessStartTest, ProgramsAreFoundInPathAndMissingOnesReportFailure) {
  TempDir dir;
  const std::string script = dir.Write("wp-recorder", kRecorder);
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  const std::string oldPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
  setenv("PATH", (dir.Path() + ":" + oldPath).c_str(), 1);
  const bool started = StartDetached("wp-recorder", {"one"});
  const bool missing = StartDetached("wp-no-such-program", {"x"});
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(started);
  EXPECT_EQ(LinesOf(WaitForFile(dir.Path() + "args")), (std::vector<std::string>{"one"}));
  EXPECT_FALSE(missing);
  EXPECT_FALSE(StartDetached("", {}));
  EXPECT_FALSE(StartDetached(dir.Path() + "absent", {}));
  // A file that is not executable does not start either.
  const std::string plain = dir.Write("plain.txt", "text\n");
  EXPECT_FALSE(StartDetached(plain, {}));
}

}  // namespace
