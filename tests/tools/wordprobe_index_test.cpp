// Runs the built wordprobe-index binary on small fixtures.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/settings_names.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

const std::string kIndexer = std::string(WORDPROBE_BINARY_DIR) + "/tools/wordprobe-index";

// The exit status of one run, its output thrown away; -1 when it could not run.
int RunIndexer(std::vector<std::string> args) {
  args.insert(args.begin(), kIndexer);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int spawned = posix_spawn(&pid, kIndexer.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool Exists(const std::string& path) {
  return std::filesystem::exists(path);
}

TEST(WordprobeIndexTest, IndexesTheGivenFilesIntoTheFolder) {
  TempDir dir;
  const std::string dict = dir.Write("d.dic", "apple : fruit\r\n");
  ASSERT_EQ(RunIndexer({"--out", dir.Path() + "index", dict}), 0);
  EXPECT_TRUE(Exists(dir.Path() + "index/$$TMP$$.a"));
  EXPECT_FALSE(Exists(dir.Path() + "index/$$TMP$$.f"));  // translation parts are not indexed
  EXPECT_EQ(TempDir::Read(dir.Path() + "index/zvqindex.ini"), "[FileID]\n0=" + dict + "\n");
}

TEST(WordprobeIndexTest, IndexesTheRegisteredSlotsIntoTheIndexFolder) {
  TempDir dir;
  dir.Write("main/D.DIC", "apple : fruit\r\n");
  dir.Write("corpus/C.TXT", "bird : zebra\r\n");
  dir.Write("spare/S.TXT", "quince : never\r\n");
  ProfileFile settings(dir.Path() + "NARUDIC.INI");
  settings.WriteString(kSlotMain, "Dir", dir.Path() + "main/");
  settings.WriteString(kSlotMain, "Filename", "*.DIC");
  settings.WriteString(kSlotCorpus, "Dir", dir.Path() + "corpus/");
  settings.WriteString(kSlotCorpus, "Filename", "*.TXT");
  settings.WriteString(kSlotSpare1, "Dir", dir.Path() + "spare/");
  settings.WriteString(kSlotSpare1, "Filename", "*.*");
  settings.WriteString(section::kIndex, "Dir", dir.Path() + "index/");
  ASSERT_EQ(RunIndexer({"--settings", settings.Path()}), 0);

  const std::string index = dir.Path() + "index/";
  EXPECT_EQ(TempDir::Read(index + "zvqindex.ini"),
            "[FileID]\n0=" + dir.Path() + "main/D.DIC\n1=" + dir.Path() + "corpus/C.TXT\n");
  EXPECT_TRUE(Exists(index + "$$TMP$$.a"));
  // The corpus is always scanned whole, so its whole lines are indexed.
  EXPECT_TRUE(Exists(index + "$$TMP$$.z"));
  EXPECT_FALSE(Exists(index + "$$TMP$$.f"));
  EXPECT_FALSE(Exists(index + "$$TMP$$.q"));  // spare slots are never searched
}

TEST(WordprobeIndexTest, RefusesWhatItCannotDo) {
  TempDir dir;
  const std::string empty = dir.Write("EMPTY.INI", "");
  EXPECT_EQ(RunIndexer({"--settings", empty}), 2);  // no index folder anywhere
  EXPECT_EQ(RunIndexer({"--bogus"}), 2);
  EXPECT_EQ(RunIndexer({"--settings", empty, "--out", dir.Path() + "index"}),
            1);  // nothing to index
  EXPECT_EQ(RunIndexer({"--out", dir.Path() + "index", dir.Path() + "missing.dic"}), 1);
  EXPECT_FALSE(Exists(dir.Path() + "index"));
  EXPECT_EQ(RunIndexer({"--help"}), 0);
}

}  // namespace
