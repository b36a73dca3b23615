// Starting a program detached: a small script records its arguments and session.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process_start.h"
#include "support/argument_recorder.h"

namespace {

TEST(ProcessStartTest, ArgumentsArriveAsGivenAndNothingElseRuns) {
  TempDir dir;
  const std::string script = WriteArgumentRecorder(dir, "rec order.sh");  // a blank in its name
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
  EXPECT_EQ(WaitForRecord(dir, "args"), arguments);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "semi"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "subst"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "tick"));
  // A session of its own: closing this program's terminal leaves the editor alone.
  const std::vector<std::string> sid = WaitForRecord(dir, "sid");
  ASSERT_EQ(sid.size(), 1u);
  EXPECT_GT(std::stol(sid[0]), 1);
  EXPECT_NE(sid[0], std::to_string(getsid(0)));
}

TEST(ProcessStartTest, ProgramsAreFoundInPathAndMissingOnesReportFailure) {
  TempDir dir;
  WriteArgumentRecorder(dir, "wp-recorder");
  const std::string oldPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
  setenv("PATH", (dir.Path() + ":" + oldPath).c_str(), 1);
  const bool started = StartDetached("wp-recorder", {"one"});
  const bool missing = StartDetached("wp-no-such-program", {"x"});
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(started);
  EXPECT_EQ(WaitForRecord(dir, "args"), (std::vector<std::string>{"one"}));
  EXPECT_FALSE(missing);
  EXPECT_FALSE(StartDetached("", {}));
  EXPECT_FALSE(StartDetached(dir.Path() + "absent", {}));
  // A file that is not executable does not start either.
  const std::string plain = dir.Write("plain.txt", "text\n");
  EXPECT_FALSE(StartDetached(plain, {}));
}

}  // namespace
