// Runs the built wordprobe-search binary on small fixtures and on the bundled
// sample dictionary, the way a script would: no shell, output through pipes.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/settings_names.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

const std::string kBinary = std::string(WORDPROBE_BINARY_DIR) + "/tools/wordprobe-search";
const std::string kSample = std::string(WORDPROBE_SOURCE_DIR) + "/data/sample/";

// Runs the binary with these arguments and environment. stderrFd, when given,
// becomes the child's standard error instead of a pipe.
ToolResult Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 int stderrFd = -1) {
  return RunTool(kBinary, args, env, {.err = stderrFd});
}

// Runs the binary with its standard output going to a reader that takes the
// first line and goes away (as `| head -1` does), or to outFd when given.
// Returns the status and standard error; firstLine gets what the reader took.
ToolResult SpawnIntoShortReader(const std::vector<std::string>& args,
                                const std::vector<std::string>& env, std::string& firstLine,
                                int outFd = -1) {
  ToolResult run;
  int outPipe[2];
  int errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return run;
  const pid_t pid =
      StartTool(kBinary, args, env, {.out = outFd >= 0 ? outFd : outPipe[1], .err = errPipe[1]});
  close(outPipe[1]);
  close(errPipe[1]);
  if (pid >= 0) {
    char c;
    while (read(outPipe[0], &c, 1) == 1 && c != '\n') firstLine += c;
  }
  close(outPipe[0]);
  std::string ignored;
  if (pid >= 0) {
    DrainPipes(errPipe[0], -1, run.err, ignored);
    run.status = WaitTool(pid);
  } else {
    close(errPipe[0]);
  }
  return run;
}

// The fixture dictionary, line by line: the bytes as stored and what they read as.
struct FixtureLine {
  std::string bytes;
  std::string utf8;
};

const std::vector<FixtureLine> kLines = {
    {"\x81\xa1"
     "cat : \x94\x4c",
     "■cat : 猫"},  // 1
    {"\x81\xa1"
     "catalog : \x96\xda\x98\x5e",
     "■catalog : 目録"},                                           // 2
    {"* A cat's tail.", "* A cat's tail."},                        // 3
    {"* The dog chased the cats.", "* The dog chased the cats."},  // 4
    {"\x81\x9c"
     "bobcat : \x8e\x52\x94\x4c",
     "●bobcat : 山猫"},                                                  // 5
    {"Cat and dog : \x8c\xa2\x82\xc6\x94\x4c", "Cat and dog : 犬と猫"},  // 6
    {"dog : cat", "dog : cat"},                                          // 7
    {"\x81\xa1"
     "cat : \x94\x4c",
     "■cat : 猫"},     // 8, repeats 1
    {"bird", "bird"},  // 9
};

std::string FixtureBytes() {
  std::string bytes;
  for (const FixtureLine& line : kLines) bytes += line.bytes + "\r\n";
  return bytes;
}

// The expected output: the given fixture lines (1-based) in UTF-8, one a line.
std::string Lines(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += kLines[n - 1].utf8 + "\n";
  return text;
}

class WordprobeSearchTest : public ::testing::Test {
 protected:
  WordprobeSearchTest() {
    std::filesystem::create_directories(dir.Path() + "tmp");
    dict = dir.Write("FIXTURE.DIC", FixtureBytes());
    settingsPath = dir.Write("NARUDIC.INI", "");  // empty: every setting at its default
  }

  // An environment of our own: the user's settings and temporary folder stay out of it.
  std::vector<std::string> Env() const {
    return {"HOME=" + dir.Path(), "XDG_CONFIG_HOME=" + dir.Path() + "config",
            "TMPDIR=" + dir.Path() + "tmp", "PATH=/usr/bin:/bin"};
  }
  ToolResult Run(std::vector<std::string> args) const { return Spawn(args, Env()); }
  // A run on the fixture with the test's settings file.
  ToolResult RunOnFixture(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--settings", settingsPath, "--dict", dict});
    return Run(args);
  }
  bool TempFolderEmpty() const { return std::filesystem::is_empty(dir.Path() + "tmp"); }

  TempDir dir;
  std::string dict;
  std::string settingsPath;
};

TEST_F(WordprobeSearchTest, OptionsSelectTheEntries) {
  {
    ProfileFile profile(settingsPath);
    profile.WriteString(section::kWordGroup, "pets", "cat|bird|");
    profile.WriteString(section::kWordGroup, "others", "dog|tail|");
  }
  struct Case {
    std::vector<std::string> args;
    std::vector<int> lines;
  };
  const std::vector<Case> cases = {
      {{"cat"}, {1, 2, 3, 4, 5, 7, 8}},
      {{"-w", "cat"}, {1, 3, 7, 8}},
      {{"--whole-word", "cat"}, {1, 3, 7, 8}},
      {{"--forward", "cat"}, {1, 2, 3, 4, 7, 8}},
      {{"--backward", "cat"}, {1, 3, 5, 7, 8}},
      {{"-w", "--forward", "cat"}, {1, 3, 7, 8}},  // whole word wins
      {{"-i", "-w", "cat"}, {1, 3, 6, 7, 8}},
      {{"-iw", "cat"}, {1, 3, 6, 7, 8}},
      {{"--ignore-case", "CAT"}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{"--head-only", "-w", "cat"}, {1, 3, 8}},
      {{"--no-examples", "-w", "cat"}, {1, 7, 8}},
      {{"--unique", "-w", "cat"}, {1, 3, 7}},
      {{"--sort", "-w", "cat"}, {1, 8, 3, 7}},
      {{"--and", "dog", "cat"}, {4, 7}},
      {{"--and", "dog", "--whole-word2", "cat"}, {7}},
      {{"--and", "dog", "--forward2", "cat"}, {4, 7}},
      {{"--and", "dog", "--backward2", "cat"}, {7}},
      {{"--not", "-w", "cat", "dog"}, {1, 3, 8}},
      {{"--or", "-w", "cat", "dog"}, {1, 3, 4, 6, 7, 8}},
      {{"--group1", "-w", "pets"}, {1, 3, 7, 8, 9}},
      {{"--and", "--group2", "-w", "cat", "others"}, {3, 7}},
      {{"--not", "--group2", "-w", "cat", "others"}, {1, 8}},
      {{"-w", "\xe7\x8c\xab"}, {1, 6, 8}},             // 猫: not inside 山猫
      {{"--backward", "\xe7\x8c\xab"}, {1, 5, 6, 8}},  // 猫
      {{"--head-only", "\xe7\x8c\xab"}, {}},           // 猫 stands only in translations
      {{"--", "-w"}, {}},                              // a keyword after "--"
      {{"zebra"}, {}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    const ToolResult run = RunOnFixture(c.args);
    EXPECT_EQ(run.out, Lines(c.lines));
    EXPECT_EQ(run.status, c.lines.empty() ? 1 : 0);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(WordprobeSearchTest, TagRawAndCountForms) {
  const ToolResult tagged = RunOnFixture({"--tag", "bird"});
  EXPECT_EQ(tagged.status, 0);
  EXPECT_EQ(tagged.out, dict + "(      9) bird\n");

  // --raw: the entries exactly as held, code page 932 with CR LF.
  const ToolResult raw = RunOnFixture({"--raw", "-w", "\xe7\x8c\xab"});  // 猫
  EXPECT_EQ(raw.status, 0);
  EXPECT_EQ(raw.out,
            kLines[0].bytes + "\r\n" + kLines[5].bytes + "\r\n" + kLines[7].bytes + "\r\n");

  const ToolResult count = RunOnFixture({"--count", "cat"});
  EXPECT_EQ(count.status, 0);
  EXPECT_EQ(count.out, "7\n");
  const ToolResult none = RunOnFixture({"--count", "zebra"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "0\n");
}

TEST_F(WordprobeSearchTest, SeveralDictsAreSearchedInTheirOrder) {
  const std::string second = dir.Write("SECOND.DIC", "bird song\r\n");
  const ToolResult run =
      Run({"--settings", settingsPath, "--tag", "--dict", second, "--dict", dict, "bird"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, second + "(      1) bird song\n" + dict + "(      9) bird\n");
  // Any number of scan threads gives the same entries in the same order.
  for (const char* threads : {"1", "3", "0"}) {
    const ToolResult threaded = Run({"--settings", settingsPath, "--tag", "--threads", threads,
                                     "--dict", second, "--dict", dict, "bird"});
    EXPECT_EQ(threaded.status, 0) << threads;
    EXPECT_EQ(threaded.out, run.out) << threads;
  }
}

TEST_F(WordprobeSearchTest, EveryOutputFormIsTheSameOnOneThreadAndOnMany) {
  // On several threads the entries are rendered where they are found; each
  // form must come out as the one thread writes it, in the same order.
  // ■bird N : 辞書, a marked word and a tab; a line without a match after each.
  std::string lines;
  for (int i = 0; i < 3000; ++i) {
    lines += "\x81\xa1" + ("bird " + std::to_string(i)) + " : \x8e\xab\x8f\x91 \x1b" +
             "Bird\x1b\tsong\r\nno match here\r\n";
  }
  const std::string big = dir.Write("BIG.DIC", lines);
  const std::vector<std::vector<std::string>> forms = {
      {},          {"--tag"},          {"--vimgrep"}, {"--raw"},
      {"--count"}, {"--color=always"}, {"-i", "-w"},  {"-l"},
  };
  for (const std::vector<std::string>& form : forms) {
    std::string outputs[2];
    for (int i = 0; i < 2; ++i) {
      std::vector<std::string> args = {"--settings", settingsPath, "--threads", i == 0 ? "1" : "4"};
      args.insert(args.end(), form.begin(), form.end());
      for (const std::string& file : {big, dict, big}) args.insert(args.end(), {"--dict", file});
      args.push_back("bird");
      const ToolResult run = Run(args);
      EXPECT_EQ(run.status, 0) << args[3];
      outputs[i] = run.out;
    }
    const std::string named = form.empty() ? "plain" : form.front();
    EXPECT_GT(outputs[0].size(), 2u) << named;  // more than a count of none
    EXPECT_EQ(outputs[1], outputs[0]) << named;
  }
}

TEST_F(WordprobeSearchTest, RefusesWhatItCannotSearch) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // part of the message on standard error
  };
  const std::vector<Case> cases = {
      {{"--bogus", "cat"}, "unknown option '--bogus'"},
      {{"-x", "cat"}, "unknown option '-x'"},
      {{"--tag=1", "cat"}, "takes no value"},
      {{"--mode", "fast", "cat"}, "unknown mode 'fast'"},
      {{"--threads", "two", "cat"}, "--threads takes a number of threads"},
      {{"--threads", "-1", "cat"}, "--threads takes a number of threads"},
      {{"--dict"}, "needs a value"},
      {{}, "missing KEYWORD1"},
      {{"a", "b", "c"}, "too many keywords"},
      {{"--dict", "/nonexistent/X.DIC", "cat"}, "/nonexistent/X.DIC"},
      {{"\xed\x95\x9c"}, "cannot be written in Shift-JIS"},             // 한 (Hangul)
      {{"cat", "\xf0\x9f\x98\x80"}, "cannot be written in Shift-JIS"},  // an emoji
      {{"--settings", "/", "cat"}, "is not a regular file"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a.substr(0, 20) + " ";
    SCOPED_TRACE(label);
    std::vector<std::string> args = c.args;
    if (c.args.empty() || c.args[0] != "--settings") {
      args.insert(args.begin(), {"--settings", settingsPath});
    }
    const ToolResult run = Run(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(WordprobeSearchTest, AKeywordIsSearchedAsTyped) {
  // Nothing is stored, so nothing cuts the keyword: blanks at its ends stay and
  // a keyword may be longer than a settings value.
  const ToolResult blank = RunOnFixture({"cat "});
  EXPECT_EQ(blank.status, 0);
  EXPECT_EQ(blank.out, Lines({1, 5, 8}));
  EXPECT_EQ(blank.err, "");
  const std::string longLine(300, 'a');
  const std::string longDict = dir.Write("LONG.DIC", "a\r\n" + longLine + "\r\n");
  const ToolResult longKeyword =
      Run({"--settings", settingsPath, "--dict", longDict, std::string(260, 'a')});
  EXPECT_EQ(longKeyword.status, 0);
  EXPECT_EQ(longKeyword.out, longLine + "\n");
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(WordprobeSearchTest, EntriesStreamOutAndAReaderThatGoesAwayEndsTheSearchBySigpipe) {
  // Far more output than a pipe holds, so that the search is still writing
  // when the reader goes.
  std::string big;
  for (int i = 0; i < 200000; ++i) big += "cat number " + std::to_string(i) + "\r\n";
  const std::string path = dir.Write("BIG.DIC", big);
  const std::vector<std::string> args = {"--settings", settingsPath, "--dict", path, "cat"};
  std::string first;
  const ToolResult gone = SpawnIntoShortReader(args, Env(), first);
  EXPECT_EQ(first, "cat number 0");
  EXPECT_EQ(gone.status, 128 + SIGPIPE);  // 141, as for any program writing into a closed pipe
  EXPECT_EQ(gone.err, "");

  // Any other failure to write is an error.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  std::string none;
  const ToolResult failed = SpawnIntoShortReader(args, Env(), none, full);
  close(full);
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("cannot write the results"), std::string::npos) << failed.err;
}

TEST_F(WordprobeSearchTest, AStopSignalDuringTheScanEndsItByThatSignalAfterWholeEntries) {
  // Far more output than the pipe holds: the search is blocked writing, in the
  // middle of the scan, when the signal comes.
  std::string big;
  std::string all;
  for (int i = 0; i < 2000000; ++i) {
    const std::string line = "cat number " + std::to_string(i);
    big += line + "\r\n";
    all += line + "\n";
  }
  const std::string path = dir.Write("BIG.DIC", big);
  for (const int signo : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signo);
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = StartTool(kBinary, {"--settings", settingsPath, "--dict", path, "cat"}, Env(),
                                {.out = output[1], .err = devNull});
    close(output[1]);
    close(devNull);
    ASSERT_GT(pid, 0);
    std::string out;
    char c = 0;
    while (read(output[0], &c, 1) == 1) {
      out += c;
      if (c == '\n') break;
    }
    kill(pid, signo);
    std::string rest;
    std::string none;
    DrainPipes(output[0], -1, rest, none);
    out += rest;
    EXPECT_EQ(WaitTool(pid), 128 + signo);
    // What was found before the stop is written, whole entries only; the rest
    // of the file is not searched.
    EXPECT_LT(out.size(), all.size());
    EXPECT_EQ(out, all.substr(0, out.size()));
    EXPECT_TRUE(!out.empty() && out.back() == '\n');
  }
}

TEST_F(WordprobeSearchTest, EngineMessagesGoToStandardError) {
  // An unknown word group leaves keyword 1 without words.
  const ToolResult run = RunOnFixture({"--group1", "nosuchgroup"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "wordprobe-search: the word group \"nosuchgroup\" is not in the settings file or has "
            "no words\n");
}

TEST_F(WordprobeSearchTest, NeverWritesTheSettingsFile) {
  const std::string before =
      "; the user's own settings\r\n[Keyword]\r\nKeyword1=dog\r\nKeyword2=bird\r\n"
      "OrSearch=1\r\nAndSearch=0\r\n[Options]\r\nTagForm=1\r\n[History]\r\nKeyword1A=dog\r\n";
  dir.Write("NARUDIC.INI", before);
  const ToolResult run =
      RunOnFixture({"--and", "-w", "--sort", "--unique", "--no-examples", "cat"});
  EXPECT_EQ(run.status, 0);
  // The file's tag form applies; the options only override what they name.
  EXPECT_EQ(run.out, dict + "(      1) " + kLines[0].utf8 + "\n" + dict + "(      7) dog : cat\n");
  EXPECT_EQ(TempDir::Read(settingsPath), before);
  EXPECT_TRUE(TempFolderEmpty());

  // The user's default settings file, found through XDG_CONFIG_HOME.
  const std::string userFile = dir.Write("config/WordProbe/NARUDIC.INI", before);
  const ToolResult viaDefault = Run({"--dict", dict, "bird"});
  EXPECT_EQ(viaDefault.status, 0);
  EXPECT_EQ(viaDefault.out, dict + "(      9) bird\n");
  EXPECT_EQ(TempDir::Read(userFile), before);
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(WordprobeSearchTest, DictSearchesTheFilesNotTheIndex) {
  // Settings that send a head-only whole-word search to an index (which is missing).
  {
    ProfileFile profile(settingsPath);
    profile.WriteInt(section::kOptions, "Index", 1);
    profile.WriteString(section::kIndex, "Dir", dir.Path() + "noindex/");
  }
  const ToolResult run = RunOnFixture({"--head-only", "-w", "bird"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "bird\n");
}

TEST_F(WordprobeSearchTest, MissingUserSettingsMeanDefaultsButANamedFileMustExist) {
  // No NARUDIC.INI of the user's yet: every setting at its default.
  const ToolResult run = Run({"--dict", dict, "bird"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "bird\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "config/WordProbe/NARUDIC.INI"));

  // A file named with --settings that is not there is a mistake, not the defaults.
  const ToolResult named = Run({"--settings", dir.Path() + "absent.ini", "--dict", dict, "bird"});
  EXPECT_EQ(named.status, 2);
  EXPECT_EQ(named.out, "");
  EXPECT_NE(named.err.find("absent.ini"), std::string::npos) << named.err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "absent.ini"));
  EXPECT_TRUE(TempFolderEmpty());
}

// The sample dictionary registered in a settings file, as the demo does it.
class SampleDictionaryTest : public WordprobeSearchTest {
 protected:
  SampleDictionaryTest() {
    ProfileFile profile(settingsPath);
    profile.WriteString(kSlotMain, "Dir", kSample + "main/");
    profile.WriteString(kSlotMain, "Filename", "NARU*.DIC");
    profile.WriteString(kSlotSupplement, "Dir", kSample + "extra/");
    profile.WriteString(kSlotSupplement, "Filename", "HOI*.DIC");
    profile.WriteString(kSlotCorpus, "Dir", kSample + "extra/");
    profile.WriteString(kSlotCorpus, "Filename", "CORPUS*.TXT");
    profile.WriteString(section::kQuick, "A", "NARUA-M.DIC");
    profile.WriteString(section::kQuick, "R", "NARUN-Z.DIC");
  }
  ToolResult Search(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--settings", settingsPath});
    return Run(args);
  }
};

TEST_F(SampleDictionaryTest, SearchesTheRegisteredSlots) {
  const std::string apple =
      "■apple : りんご, リンゴ\n"
      "●apple pie : アップルパイ\n"
      "* An apple a day keeps the doctor away.　一日一個のりんごで医者いらず。\n"
      "■りんご : apple\n"
      "●りんごの木 : apple tree\n"
      "■アップル : apple\n"
      "* The apple is red.　そのりんごは赤い。\n";
  const ToolResult run = Search({"-w", "apple"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, apple + "■apple : りんご, リンゴ\n");  // the supplement repeats it
  EXPECT_EQ(Search({"--unique", "-w", "apple"}).out, apple);

  // No-examples applies to the dictionaries, not to the bilingual corpus.
  const ToolResult mat = Search({"--no-examples", "-w", "mat"});
  EXPECT_EQ(mat.out, "■mat : マット, 敷物\n* The cat sat on the mat.　猫はマットの上に座った。\n");

  // Eight in the main dictionary, one in the supplement, two in the corpus.
  const ToolResult dictionary = Search({"--count", "--whole-word", "辞書"});
  EXPECT_EQ(dictionary.out, "11\n");
}

TEST_F(SampleDictionaryTest, QuickModesUseTheLetterTable) {
  // Normal order: NARUA-M, NARUJA, NARUN-Z; quick mode puts the file for R first.
  const ToolResult normal = Search({"--tag", "-w", "red"});
  const ToolResult quick = Search({"--tag", "--mode", "quick", "-w", "red"});
  const ToolResult super = Search({"--tag", "--mode", "super", "-w", "red"});
  ASSERT_EQ(normal.status, 0);
  EXPECT_EQ(normal.out.substr(0, normal.out.find('\n')),
            kSample + "main/NARUJA.DIC(      2) ■赤 : red");
  EXPECT_EQ(quick.out.substr(0, quick.out.find('\n')),
            kSample + "main/NARUN-Z.DIC(     44) ■red : 赤, 赤い");
  EXPECT_EQ(std::count(quick.out.begin(), quick.out.end(), '\n'),
            std::count(normal.out.begin(), normal.out.end(), '\n'));
  EXPECT_EQ(super.out, kSample + "main/NARUN-Z.DIC(     44) ■red : 赤, 赤い\n" + kSample +
                           "main/NARUN-Z.DIC(     45) * The apple is red.　そのりんごは赤い。\n");
  // --dict always searches in normal mode.
  EXPECT_EQ(Search({"--mode", "super", "--dict", kSample + "main/NARUJA.DIC", "-w", "red"}).out,
            "■赤 : red\n");
}

TEST_F(WordprobeSearchTest, ShowsProgressOnATerminal) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  const ToolResult run = Spawn({"--settings", settingsPath, "--dict", dict, "bird"}, Env(), slave);
  close(slave);
  std::string screen;
  char buffer[4096];
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) screen.append(buffer, got);
  close(master);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "bird\n");
  EXPECT_NE(screen.find("searching " + dict), std::string::npos) << screen;
  // The line is cleared again at the end.
  EXPECT_TRUE(screen.ends_with("\r\x1b[K")) << screen;
}

TEST_F(WordprobeSearchTest, HelpAndVersion) {
  const ToolResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: wordprobe-search [OPTIONS] KEYWORD1 [KEYWORD2]\n"));
  const ToolResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("wordprobe-search ")) << version.out;
}

}  // namespace
