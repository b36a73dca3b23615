// Runs the built wordprobe-index binary on small fixtures.
#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/settings_names.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

// The "FileID" section of an index settings file: its first section, up to
// the blank line before the next.
std::string FileIdTable(const std::string& path) {
  const std::string text = TempDir::Read(path);
  return text.substr(0, text.find("\n\n[") + 1);
}

const std::string kIndexer = std::string(WORDPROBE_BINARY_DIR) + "/tools/wordprobe-index";

// Starts one run, its output thrown away or its standard error written to
// errPath; the process id, or -1 when it could not start.
pid_t StartIndexer(std::vector<std::string> args, const std::string& errPath = "/dev/null") {
  const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid =
      out >= 0 && err >= 0 ? StartTool(kIndexer, args, {}, {.out = out, .err = err}) : -1;
  if (out >= 0) close(out);
  if (err >= 0) close(err);
  return pid;
}

// The exit status of one run; -1 when it could not run or ended by a signal.
int RunIndexer(std::vector<std::string> args, const std::string& errPath = "/dev/null") {
  const pid_t pid = StartIndexer(std::move(args), errPath);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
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
  EXPECT_EQ(FileIdTable(dir.Path() + "index/zvqindex.ini"), "[FileID]\n0=" + dict + "\n");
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
  EXPECT_EQ(FileIdTable(index + "zvqindex.ini"),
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
  EXPECT_EQ(RunIndexer({"--out", dir.Path() + "index", dir.Path() + "missing.dic"}), 2);
  EXPECT_FALSE(Exists(dir.Path() + "index"));
  EXPECT_EQ(RunIndexer({"--help"}), 0);

  // A settings file too large to read is named, not taken as empty.
  std::string huge = "[Index]\nDir=" + dir.Path() + "index/\n";
  huge.resize(ProfileFile::kMaxFileBytes + 1, ';');
  const std::string large = dir.Write("LARGE.INI", huge);
  EXPECT_EQ(RunIndexer({"--settings", large}, dir.Path() + "stderr"), 2);
  EXPECT_NE(TempDir::Read(dir.Path() + "stderr").find("larger than 16 MiB"), std::string::npos);
  EXPECT_FALSE(Exists(dir.Path() + "index"));
}

TEST(WordprobeIndexTest, FilesOrLinesLeftOutGiveExitTwoAndOneLineEach) {
  TempDir dir;
  const std::string good = dir.Write("good.dic", "apple : fruit\r\n");
  std::filesystem::create_directory(dir.Path() + "folder.dic");
  // A sparse file of a little over 2 GiB: its last line begins beyond what a
  // posting can address.
  const std::string big = dir.Write("big.dic", "bear : animal\r\n");
  std::filesystem::resize_file(big, 0x80000010);
  {
    std::FILE* f = std::fopen(big.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0x80000000, SEEK_SET);
    std::fputs("\nzebra : far\r\n", f);
    std::fclose(f);
  }
  struct Case {
    std::vector<std::string> files;
    int status;
    std::vector<std::string> problems;  // what the lines on standard error say, in order
  };
  const Case cases[] = {
      {{good}, 0, {}},
      {{good, dir.Path() + "missing.dic", dir.Path() + "folder.dic"},
       2,
       {"missing.dic: not a readable file", "folder.dic: not a readable file"}},
      {{big, good}, 2, {"big.dic: lines beyond the first 2 GiB are not indexed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.size());
    std::vector<std::string> args = {"--out", dir.Path() + "index"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    EXPECT_EQ(RunIndexer(args, dir.Path() + "stderr"), c.status);
    std::vector<std::string> lines;
    std::istringstream err(TempDir::Read(dir.Path() + "stderr"));
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), c.problems.size() + 1);  // and the summary
    for (size_t i = 0; i < c.problems.size(); ++i) {
      EXPECT_NE(lines[i].find(c.problems[i]), std::string::npos) << lines[i];
    }
    // What could be read is indexed all the same.
    EXPECT_TRUE(Exists(dir.Path() + "index/$$TMP$$.a"));
  }
  EXPECT_TRUE(Exists(dir.Path() + "index/$$TMP$$.b"));
  EXPECT_FALSE(Exists(dir.Path() + "index/$$TMP$$.z"));
}

TEST(WordprobeIndexTest, ARegisteredFolderThatCannotBeListedGivesExitTwo) {
  // A folder that is a loop of symbolic links cannot be listed at all, unlike
  // a missing one (a slot with nothing in it).
  TempDir dir;
  dir.Write("corpus/C.TXT", "bird : zebra\r\n");
  std::filesystem::create_symlink(dir.Path() + "loop", dir.Path() + "loop");
  struct Case {
    bool withCorpus;
    bool indexed;  // the corpus's words are in the index
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.withCorpus);
    std::filesystem::remove_all(dir.Path() + "index");
    ProfileFile settings(dir.Path() + (c.withCorpus ? "WITH.INI" : "WITHOUT.INI"));
    settings.WriteString(kSlotMain, "Dir", dir.Path() + "loop/");
    settings.WriteString(kSlotMain, "Filename", "*.DIC");
    if (c.withCorpus) {
      settings.WriteString(kSlotCorpus, "Dir", dir.Path() + "corpus/");
      settings.WriteString(kSlotCorpus, "Filename", "*.TXT");
    }
    EXPECT_EQ(RunIndexer({"--settings", settings.Path(), "--out", dir.Path() + "index"},
                         dir.Path() + "stderr"),
              2);
    EXPECT_NE(TempDir::Read(dir.Path() + "stderr").find("could not be listed"), std::string::npos)
        << TempDir::Read(dir.Path() + "stderr");
    EXPECT_EQ(Exists(dir.Path() + "index/$$TMP$$.z"), c.indexed);
  }
}

// Names in folder that a build's work folder or its lock could have.
std::vector<std::string> WorkFolders(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(".wordprobe-index")) {
      names.push_back(entry.path().filename());
    }
  }
  return names;
}

TEST(WordprobeIndexTest, AStopSignalRemovesTheWorkFolderAndKeepsTheOldIndex) {
  TempDir dir;
  const std::string old = dir.Write("old.dic", "apple : fruit\r\n");
  ASSERT_EQ(RunIndexer({"--out", dir.Path() + "index", old}), 0);
  const std::string before = TempDir::Read(dir.Path() + "index/$$TMP$$.a");
  // Enough text that the build is still at work when the signal comes.
  std::string text;
  for (int i = 0; text.size() < (6u << 20); ++i) {
    text += "word" + std::to_string(i) + " other" + std::to_string(i * 7) + " : x\r\n";
  }
  const std::string large = dir.Write("large.dic", text);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const pid_t pid = StartIndexer({"--out", dir.Path() + "index", large});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 10000 && WorkFolders(dir.Path()).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(WorkFolders(dir.Path()).empty()) << "the build never began";
    ASSERT_EQ(kill(pid, signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(WorkFolders(dir.Path()).empty());
    EXPECT_EQ(TempDir::Read(dir.Path() + "index/$$TMP$$.a"), before);
    EXPECT_FALSE(Exists(dir.Path() + "index/$$TMP$$.w"));
  }
}

TEST(WordprobeIndexTest, StopSignalsIgnoredByTheCallerStayIgnored) {
  // As under nohup or in a script's background job: the build goes on to the
  // end through every stop signal that its caller ignores.
  TempDir dir;
  std::string text;
  for (int i = 0; text.size() < (6u << 20); ++i) {
    text += "word" + std::to_string(i) + " other" + std::to_string(i * 7) + " : x\r\n";
  }
  const std::string large = dir.Write("large.dic", text);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before[3] = {};
  const int signals[3] = {SIGINT, SIGTERM, SIGHUP};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(sigaction(signals[i], &ignore, &before[i]), 0);
  const pid_t pid = StartIndexer({"--out", dir.Path() + "index", large});
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &before[i], nullptr);
  ASSERT_GT(pid, 0);
  // Once the work folder is there, the program has set up its signals.
  for (int i = 0; i < 10000 && WorkFolders(dir.Path()).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(WorkFolders(dir.Path()).empty()) << "the build never began";
  for (const int signal : signals) ASSERT_EQ(kill(pid, signal), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(Exists(dir.Path() + "index/$$TMP$$.w"));
  EXPECT_TRUE(WorkFolders(dir.Path()).empty());
}

}  // namespace
