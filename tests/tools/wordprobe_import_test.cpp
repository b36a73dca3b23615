// Runs the built wordprobe-import binary on the EDICT fixture, and the search
// and the index builder on what it wrote.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/settings_names.h"
#include "import/edict_fixture.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

const std::string kTools = std::string(WORDPROBE_BINARY_DIR) + "/tools/";

ToolResult Import(const std::vector<std::string>& args) {
  return RunTool(kTools + "wordprobe-import", args);
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(WordprobeImportTest, RefusesWhatItCannotDo) {
  TempDir dir;
  const std::string fixture = dir.Write("fix", kEdictFixture);
  // Shared by the cases that name an output, so the one check after the loop shows that none of
  // those refused runs left a file there.
  const std::string out = dir.Path() + "OUT.DIC";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, 2, "no file to import"},
      {{fixture}, 2, "no --out given"},
      {{"--bogus", "-o", out, fixture}, 2, "unknown option or missing value: --bogus"},
      {{"-o", out, "--from"}, 2, "unknown option or missing value: --from"},
      {{"--from", "latin-1", "-o", out, fixture}, 2, "unknown encoding: latin-1"},
      {{"--register", "spare1", "-o", out, fixture}, 2, "unknown slot: spare1"},
      {{"--split", "--name", "a/b", "-o", out, fixture}, 2, "--name takes letters"},
      {{"-o", out, dir.Path() + "missing"}, 2, "cannot open " + dir.Path() + "missing"},
      // Read whole, but nothing in it to import: as a search without hits.
      {{"-o", out, dir.Write("words", "just some words\nand more\n")}, 1, "no EDICT entry found"},
      {{"--strict", "-o", out, fixture},
       2,
       fixture + ":6: U+014D has no Shift-JIS (code page 932) form (--strict)\n"
                 "wordprobe-import: nothing was written"},
  };
  for (const Case& c : cases) {
    const ToolResult r = Import(c.args);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  const ToolResult help = Import({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: wordprobe-import")) << help.out;
  EXPECT_EQ(Import({"--version"}).status, 0);
}

TEST(WordprobeImportTest, SaysWhatItDidAndPrintsTheLinesToAdd) {
  TempDir dir;
  const std::string fixture = dir.Write("fix.u8", kEdictFixture);
  const ToolResult r = Import({"--split", "-o", dir.Path() + "dict", fixture});
  ASSERT_EQ(r.status, 0) << r.err;
  // Each piece is looked for by itself, so the order of the messages on standard error is not
  // checked, only their wording and counts.
  for (const std::string& said : {
           std::string("11 entries (13 headwords, 14 senses): 14 English head entries (2 "
                       "derived), 13 Japanese head entries (2 derived)"),
           "2 accented letters written without the accent, 2 characters without a Shift-JIS "
           "form written as 〓 (first at " +
               fixture + ":6)",
           "1 line not in EDICT form, kept as they are (first at " + fixture + ":14)",
           "wrote 28 files (FIX-*.DIC) in " + dir.Path() + "dict/",
       }) {
    EXPECT_NE(r.err.find(said), std::string::npos) << said << "\n" << r.err;
  }
  // Standard output holds the settings lines alone, so its very first and last bytes can be
  // compared; the Quick lines between B and Z are not looked at here.
  EXPECT_TRUE(r.out.starts_with("[NARU電子辞書]\nDir=" + dir.Path() +
                                "dict/\nFilename=FIX-*.DIC\n[Quick]\nA=FIX-A.DIC\nB=FIX-B.DIC\n"))
      << r.out;
  EXPECT_TRUE(r.out.ends_with("Z=FIX-Z.DIC\n")) << r.out;
}

// Whether a running process catches every stop signal: the caught-signals
// mask of /proc/PID/status.
bool CatchesStopSignals(pid_t pid) {
  // When the process has no status file any more, the stream does not open, the loop reads nothing
  // and the answer is false.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("SigCgt:")) continue;
    // The label "SigCgt:" is seven characters long; stoull skips the tab after it and reads the
    // mask as hexadecimal.
    const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
    // Signal n is bit n - 1 of the mask: SIGHUP (1) gives 0x1, SIGINT (2) gives 0x2 and SIGTERM
    // (15) gives 0x4000, so wanted is 0x4003, and every one of these bits has to be set.
    const auto bit = [](int signal) { return 1ULL << (signal - 1); };
    const unsigned long long wanted = bit(SIGINT) | bit(SIGTERM) | bit(SIGHUP);
    return (caught & wanted) == wanted;
  }
  return false;
}

TEST(WordprobeImportTest, AStopSignalEndsTheImportWithNothingWritten) {
  // An input that takes a while to convert; each stop signal, once the
  // program catches it, ends the import by that signal before it writes: the
  // old file stays, and no temporary file is left beside it.
  TempDir dir;
  std::string large;
  // Grows to at least 16 MiB. The running number makes each entry different from the others.
  for (int i = 0; large.size() < (16u << 20); ++i) {
    large += "語" + std::to_string(i) + " [ご] /(n) word number " + std::to_string(i) + "/\n";
  }
  const std::string source = dir.Write("large", large);
  // Kept in a folder of its own, so that counting the entries there later shows a leftover
  // temporary file: the count must stay at 1.
  const std::string old = dir.Write("out/OUT.DIC", "old dictionary\r\n");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(devNull, 0);
    // The input is left at -1, so the child reads /dev/null. The child has its own copies of
    // devNull, which is why the parent can close its one at once.
    const pid_t pid = StartTool(kTools + "wordprobe-import", {"-o", old, source}, {},
                                {.out = devNull, .err = devNull});
    close(devNull);
    ASSERT_GT(pid, 0);
    // Waits at least 2 seconds (10000 times 200 microseconds) before giving up. A signal sent
    // before the handlers are in place would end the process by the default action, and the test
    // would pass without having tried the program's own clean-up.
    for (int i = 0; i < 10000 && !CatchesStopSignals(pid); ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(CatchesStopSignals(pid)) << "the import never caught the signals";
    ASSERT_EQ(kill(pid, signal), 0);
    int status = 0;
    // Waits directly rather than through WaitTool, which gives 128 + signal for a death by signal
    // and so could not tell it from a plain exit with status 130, for instance.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(TempDir::Read(old), "old dictionary\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() + "out"),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// The fixture imported, split and registered as the main dictionary of a
// settings file that already holds other lines.
class ImportedFixture : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so each one imports into a new folder. The settings
  // start with an unrelated Hits line, which has to survive, and an old Quick entry for A, which
  // has to be replaced. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    m_settings = m_dir.Write("NARUDIC.INI", "[Options]\nHits=7\n[Quick]\nA=OLD.DIC\n");
    const std::string fixture = m_dir.Write("edict", kEdictFixture);
    const ToolResult r = Import({"--split", "--register", "main", "--settings", m_settings, "-o",
                                 m_dir.Path() + "dict", fixture});
    ASSERT_EQ(r.status, 0) << r.err;
    // With --register the lines go into the settings file, so nothing is printed for the user to
    // add.
    ASSERT_TRUE(r.out.empty()) << r.out;
  }

  ToolResult Search(std::vector<std::string> args) {
    args.insert(args.begin(), {"--settings", m_settings});
    return RunTool(kTools + "wordprobe-search", args);
  }

  TempDir m_dir;
  std::string m_settings;
};

TEST_F(ImportedFixture, RegistersTheFilesAndKeepsTheOtherSettings) {
  ProfileFile settings(m_settings);
  EXPECT_EQ(settings.GetString(kSlotMain, "Dir"), m_dir.Path() + "dict/");
  EXPECT_EQ(settings.GetString(kSlotMain, "Filename"), "EDICT-*.DIC");
  EXPECT_EQ(settings.GetString(section::kQuick, "A"), "EDICT-A.DIC");
  EXPECT_EQ(settings.GetString(section::kQuick, "z"), "EDICT-Z.DIC");
  EXPECT_EQ(settings.GetString(section::kOptions, "Hits"), "7");
}

TEST_F(ImportedFixture, AWholeWordHeadOnlySearchListsWhatAUserExpects) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {{"water"}, {kEnglishLines[3], kEnglishLines[5]}},
      {{"--sort", "dictionary"}, {kEnglishLines[4], kEnglishLines[9]}},
      {{"辞書"}, {kJapaneseLines[2], kJapaneseLines[3]}},
      {{"-i", "tokyo"}, {kEnglishLines[11]}},
      {{"ｶﾀｶﾅ"}, {kJapaneseLines[7]}},
      {{"--mode", "super", "to"}, {kEnglishLines[9], kEnglishLines[10]}},
      // The head part goes on past the colon of "1 : 2", written "1 ： 2".
      {{"2"}, {kEnglishLines[7]}},
      // Found in the head of the Japanese entry, not in the English ones' translations.
      {{"れいすい"}, {kJapaneseLines[0]}},
      {{"cats"}, {}},
  };
  // The options common to all cases go in front, so the keyword stays the last argument and can
  // label a failure. A search without hits exits with 1, as grep does, which the "cats" case
  // shows: -w refuses the singular "cat".
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--head-only", "-w"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult r = Search(args);
    EXPECT_EQ(r.status, c.lines.empty() ? 1 : 0) << c.args.back() << r.err;
    EXPECT_EQ(r.out, Lines(c.lines)) << c.args.back();
  }
  // One of the files searched by itself.
  const ToolResult one =
      Search({"--dict", m_dir.Path() + "dict/EDICT-C.DIC", "--head-only", "-w", "cat"});
  EXPECT_EQ(one.out, Lines({kEnglishLines[2]}));
}

TEST_F(ImportedFixture, TheIndexAnswersAsTheScanDoes) {
  const std::string index = m_dir.Path() + "index";
  const ToolResult built =
      RunTool(kTools + "wordprobe-index", {"--settings", m_settings, "--out", index});
  ASSERT_EQ(built.status, 0) << built.err;
  // Both searches get the same options and differ only in --index and --index-dir, so any
  // difference in the output comes from the index.
  for (const char* word : {"water", "dictionary", "cat", "to", "Tokyo", "Yamada", "n"}) {
    for (const bool ignoreCase : {false, true}) {
      std::vector<std::string> args = {"--head-only", "-w", word};
      // Everything is inserted at the front so that the word stays last: the indexed run ends up
      // as --index --index-dir DIR -i --head-only -w water.
      if (ignoreCase) args.insert(args.begin(), "-i");
      const ToolResult scan = Search(args);
      args.insert(args.begin(), {"--index", "--index-dir", index});
      const ToolResult indexed = Search(args);
      // Without this, a word found by neither search would compare two empty outputs and count as
      // agreement.
      EXPECT_FALSE(scan.out.empty()) << word;
      EXPECT_EQ(indexed.out, scan.out) << word << (ignoreCase ? " -i" : "");
    }
  }
}

}  // namespace
