// The grep-like side of wordprobe-search: the short options, the output forms
// for editors, the highlight, files after "--" and standard input, what a
// terminal gets, English messages, exit statuses, and the word about files in
// another encoding. Each case is run on the built binary against output
// written out by hand.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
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

const std::string kTools = std::string(WORDPROBE_BINARY_DIR) + "/tools/";
// Built from kTools, which has to stay above it: constants in one source file are initialized in
// the order they are written.
const std::string kSearch = kTools + "wordprobe-search";

// A terminal for the child: the master side to read, the slave side to give.
// The line discipline is raw, so that what arrives is what was written.
struct Terminal {
  // Any failure leaves slave at -1, so a test needs to check only that member before it uses the
  // terminal. O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
  // process.
  Terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave side can be opened only after grantpt and unlockpt have both succeeded on the
    // master.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (slave >= 0 && tcgetattr(slave, &mode) == 0) {
      // Without raw mode the terminal would turn each "\n" written by the child into "\r\n", and
      // the expected screens would not match.
      cfmakeraw(&mode);
      tcsetattr(slave, TCSANOW, &mode);
    }
  }
  ~Terminal() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  // What the child wrote, once it has ended (the slave side is closed here).
  std::string Screen() {
    // The test's own slave descriptor has to go before the loop: while any slave side is open, a
    // read from the drained master waits for more. Once the last one is closed, the read returns
    // what is left and then fails, which ends the loop.
    close(slave);
    // Keeps the destructor from closing the same number a second time, when it might already
    // belong to another file.
    slave = -1;
    std::string screen;
    char buffer[4096];
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) screen.append(buffer, got);
    return screen;
  }
  int master = -1;
  int slave = -1;
};

const std::string kOn = "\x1b[1;31m";    // the keyword's highlight
// Ends only bold and the foreground colour, where a full reset would end everything. Inverse video
// that began before the keyword therefore goes on after it, as the terminal test expects.
const std::string kOff = "\x1b[22;39m";  // and its end

// The fixture dictionary, line by line: the bytes as stored and what they read as.
struct FixtureLine {
  std::string bytes;
  std::string utf8;
};

// The comments give the line numbers that the tests expect, so a line added in the middle shifts
// them and changes the counts. The first literal is in two pieces because a hex escape takes in
// every hex digit that follows: "\xa1cat" would read the c and the a as part of the number.
const std::vector<FixtureLine> kLines = {
    {"\x81\xa1"
     "cat : \x94\x4c",
     "■cat : 猫"},                                                       // 1
    {"bobcat : \x8e\x52\x94\x4c", "bobcat : 山猫"},                      // 2
    {"* A cat's tail.", "* A cat's tail."},                              // 3
    {"Cat and dog : \x8c\xa2\x82\xc6\x94\x4c", "Cat and dog : 犬と猫"},  // 4
    {"dog : cat", "dog : cat"},                                          // 5
    {"bird", "bird"},                                                    // 6
    {"* The dog barks.", "* The dog barks."},                            // 7
    {"cat : a cat", "cat : a cat"},                                      // 8
};

std::string FixtureBytes() {
  std::string bytes;
  for (const FixtureLine& line : kLines) bytes += line.bytes + "\r\n";
  return bytes;
}

// A new object, and with it a new folder, is made for each test, so settings that one test writes
// do not reach the next.
class SearchOptionsTest : public ::testing::Test {
 protected:
  SearchOptionsTest() {
    // Becomes the child's TMPDIR, so TempFolderEmpty can tell whether a run left anything behind.
    std::filesystem::create_directories(dir.Path() + "tmp");
    dict = dir.Write("FIXTURE.DIC", FixtureBytes());
    second = dir.Write("SECOND.DIC", "cat bird\r\na -w flag\r\n");
    settingsPath = dir.Write("NARUDIC.INI", "");  // every setting at its default
  }

  // RunTool replaces the whole environment with this list, so the caller's locale, TERM, NO_COLOR
  // and own settings folder do not reach the program. A test that needs one of these variables
  // passes it in extra.
  std::vector<std::string> Env(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> env = {"HOME=" + dir.Path(),
                                    "XDG_CONFIG_HOME=" + dir.Path() + "config",
                                    "TMPDIR=" + dir.Path() + "tmp", "PATH=/usr/bin:/bin"};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }
  // A run with the test's settings file; the fixture is searched when no
  // file is named.
  ToolResult Search(std::vector<std::string> args, ToolStreams fds = {},
                    const std::vector<std::string>& env = {}) const {
    // A bare "--" counts as naming files even where it only introduces keywords. So "-c cat"
    // becomes "--settings S --dict FIXTURE.DIC -c cat", while "-- a b c" is passed on without the
    // fixture.
    const bool namesFiles = std::find(args.begin(), args.end(), "--") != args.end() ||
                            std::find(args.begin(), args.end(), "--dict") != args.end();
    if (!namesFiles) args.insert(args.begin(), {"--dict", dict});
    args.insert(args.begin(), {"--settings", settingsPath});
    return RunTool(kSearch, args, Env(env), fds);
  }
  bool TempFolderEmpty() const { return std::filesystem::is_empty(dir.Path() + "tmp"); }

  TempDir dir;
  std::string dict;
  std::string second;
  std::string settingsPath;
};

std::string Label(const std::vector<std::string>& args) {
  std::string label;
  for (const std::string& a : args) label += a + " ";
  return label;
}

TEST_F(SearchOptionsTest, OutputFormsAgainstHandWrittenOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
  };
  const std::vector<Case> cases = {
      {{"-c", "cat"}, "5\n", 0},
      {{"--count", "-w", "cat"}, "4\n", 0},
      {{"-c", "zebra"}, "0\n", 1},
      {{"-wc", "--unique", "cat"}, "4\n", 0},
      {{"-n", "bird"}, dict + "(      6) bird\n", 0},
      {{"--line-number", "bird"}, dict + "(      6) bird\n", 0},
      {{"-nw", "--head-only", "cat"},
       dict + "(      1) ■cat : 猫\n" + dict + "(      3) * A cat's tail.\n" + dict +
           "(      8) cat : a cat\n",
       0},
      {{"--vimgrep", "-w", "cat"},
       dict + ":1:■cat : 猫\n" + dict + ":3:* A cat's tail.\n" + dict + ":5:dog : cat\n" + dict +
           ":8:cat : a cat\n",
       0},
      // Held back and regrouped, the entries keep their places.
      {{"--vimgrep", "--sort", "dog"},
       dict + ":7:* The dog barks.\n" + dict + ":4:Cat and dog : 犬と猫\n" + dict +
           ":5:dog : cat\n",
       0},
      {{"--vimgrep", "--unique", "bird", "--", dict, second, dict},
       dict + ":6:bird\n" + second + ":1:cat bird\n",
       0},
      {{"-l", "bird", "--", second, dict}, second + "\n" + dict + "\n", 0},
      {{"-l", "tail", "--", second, dict}, dict + "\n", 0},
      {{"-l", "zebra"}, "", 1},
      {{"-q", "cat"}, "", 0},
      {{"--quiet", "zebra"}, "", 1},
      // -q over -l over -c.
      {{"-qlc", "cat"}, "", 0},
      {{"-lc", "cat"}, dict + "\n", 0},
      // Files after "--", after --dict files; a keyword after a first "--".
      {{"--dict", second, "-w", "bird", "--", dict}, "cat bird\nbird\n", 0},
      {{"--", "-w", "--", second}, "a -w flag\n", 0},
      {{"--", "-w", "bird", "--", second}, "", 1},  // two keywords: -w and bird
      {{"--or", "--", "-w", "bird", "--", second}, "cat bird\na -w flag\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Label(c.args));
    const ToolResult run = Search(c.args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, c.status);
    // Also holds for the cases with status 1: finding nothing is reported by the status alone,
    // without a message.
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(SearchOptionsTest, HighlightMarksTheOccurrencesTheSearchAccepted) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::string on = kOn;
  const std::string off = kOff;
  // Three occurrences, each accepted by a different match.
  const std::string mixed = dir.Write("MIXED.DIC", "cats and a cat, bobcat\r\n");
  // In the mixed line "cat" begins at bytes 0, 11 and 19. A plain search accepts all three, -w
  // only 11, --forward 0 and 11, --backward 11 and 19. In the case of touching occurrences, "bo"
  // covers the first two bytes of "bobcat" and "b" the third, which gives one mark over "bob".
  const std::vector<Case> cases = {
      {{"--color=always", "cat", "--", mixed},
       on + "cat" + off + "s and a " + on + "cat" + off + ", bob" + on + "cat" + off + "\n"},
      {{"--color=always", "-w", "cat", "--", mixed},
       "cats and a " + on + "cat" + off + ", bobcat\n"},
      {{"--color=always", "--forward", "cat", "--", mixed},
       on + "cat" + off + "s and a " + on + "cat" + off + ", bobcat\n"},
      {{"--color=always", "--backward", "cat", "--", mixed},
       "cats and a " + on + "cat" + off + ", bob" + on + "cat" + off + "\n"},
      // Whole words only: not in "bobcat".
      {{"--color=always", "-w", "cat"},
       "■" + on + "cat" + off + " : 猫\n" + "* A " + on + "cat" + off + "'s tail.\n" + "dog : " +
           on + "cat" + off + "\n" + on + "cat" + off + " : a " + on + "cat" + off + "\n"},
      {{"--color=always", "--backward", "cat"},
       "■" + on + "cat" + off + " : 猫\n" + "bob" + on + "cat" + off + " : 山猫\n" + "* A " + on +
           "cat" + off + "'s tail.\n" + "dog : " + on + "cat" + off + "\n" + on + "cat" + off +
           " : a " + on + "cat" + off + "\n"},
      // Only the head part was searched, so only it is marked.
      {{"--color=always", "--head-only", "-w", "cat"},
       "■" + on + "cat" + off + " : 猫\n" + "* A " + on + "cat" + off + "'s tail.\n" + on + "cat" +
           off + " : a cat\n"},
      {{"--color=always", "-i", "-w", "CAT", "--", second, dict},
       on + "cat" + off + " bird\n" + "■" + on + "cat" + off + " : 猫\n" + "* A " + on + "cat" +
           off + "'s tail.\n" + on + "Cat" + off + " and dog : 犬と猫\n" + "dog : " + on + "cat" +
           off + "\n" + on + "cat" + off + " : a " + on + "cat" + off + "\n"},
      // Both keywords under AND, only the first under NOT.
      {{"--color=always", "--and", "dog", "-w", "cat"},
       on + "dog" + off + " : " + on + "cat" + off + "\n"},
      {{"--color=always", "--not", "-w", "cat", "dog"},
       "■" + on + "cat" + off + " : 猫\n" + "* A " + on + "cat" + off + "'s tail.\n" + on + "cat" +
           off + " : a " + on + "cat" + off + "\n"},
      {{"--color=always", "-w", "猫"},
       "■cat : " + on + "猫" + off + "\n" + "Cat and dog : 犬と" + on + "猫" + off + "\n"},
      // "L" matches the second byte of 猫 (0x94 0x4C); the mark takes the whole character.
      {{"--color=always", "L"},
       "■cat : " + on + "猫" + off + "\n" + "bobcat : 山" + on + "猫" + off + "\n" +
           "Cat and dog : 犬と" + on + "猫" + off + "\n"},
      // Touching occurrences make one mark.
      {{"--color=always", "--or", "bo", "b", "--", second, dict},
       "cat " + on + "b" + off + "ird\n" + on + "bob" + off + "cat : 山猫\n" + on + "b" + off +
           "ird\n" + "* The dog " + on + "b" + off + "arks.\n"},
      {{"--color=always", "--raw", "-w", "bird"}, on + "bird" + off + "\r\n"},
      {{"--color=always", "--vimgrep", "bird"}, dict + ":6:" + on + "bird" + off + "\n"},
      {{"--color=never", "-w", "bird"}, "bird\n"},
      // auto: standard output is a pipe here.
      {{"--color", "-w", "bird"}, "bird\n"},
      {{"--color=auto", "-w", "bird"}, "bird\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Label(c.args));
    const ToolResult run = Search(c.args);
    EXPECT_EQ(run.out, c.out);
    // Each case has at least one hit, so a status of 1 would mean that the highlight options
    // changed what is found.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(SearchOptionsTest, StandardInputAndPipesAreSearchedAsFiles) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"-w", "bird", "--", "-"}, "bird\n"},
      {{"--dict", "-", "-n", "bird"}, "(standard input)(      6) bird\n"},
      {{"--vimgrep", "bird", "--", "/dev/stdin", second},
       "/dev/stdin:6:bird\n" + second + ":1:cat bird\n"},
      {{"-l", "tail", "--", second, "-"}, "(standard input)\n"},
      {{"-c", "-w", "cat", "--", "-", "-"}, "4\n"},  // the second read finds the input's end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Label(c.args));
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    const std::string bytes = FixtureBytes();  // far less than a pipe holds
    // Nobody reads yet, so the write has to fit into the pipe at once; with a larger fixture it
    // would wait forever.
    ASSERT_EQ(write(input[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Closing the only write end before the child starts lets it find the end of the input after
    // the last line.
    close(input[1]);
    const ToolResult run = Search(c.args, {.in = input[0]});
    close(input[0]);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
  }
  // A named pipe, read once like standard input.
  const std::string fifo = dir.Path() + "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a named pipe blocks until the other side is opened too, so the writer needs a process
  // of its own beside the search.
  const pid_t writer = fork();
  if (writer == 0) {
    const int fd = open(fifo.c_str(), O_WRONLY);
    const std::string bytes = FixtureBytes();
    // The child leaves here through _exit, so it neither goes on with the test nor removes the
    // folder that the parent still uses. Its status says whether every byte was written.
    _exit(fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())
              ? 0
              : 1);
  }
  const ToolResult fromFifo = Search({"-n", "bird", "--", fifo});
  // Collects the forked writer as well, since only a process id is needed. A 0 shows that the
  // search was given the whole fixture.
  EXPECT_EQ(WaitTool(writer), 0);
  EXPECT_EQ(fromFifo.out, fifo + "(      6) bird\n");
  EXPECT_EQ(fromFifo.status, 0);
  // Nothing is left behind in the temporary folder.
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(SearchOptionsTest, ClearErrorsAndNothingOnStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string err;  // the whole of standard error
  };
  const std::string p = "wordprobe-search: ";
  // Each byte that is not valid UTF-8 is shown as U+FFFD (EF BF BD), so "\xa4\xa2" gives two of
  // them. The locale named is the one in force: LC_ALL wins over LANG. The third case sets
  // neither, and Env passes none on, hence the text about the POSIX locale.
  const std::vector<Case> cases = {
      {{"\xff"},
       {"LANG=ja_JP.eucJP"},
       p + "the keyword \"\xEF\xBF\xBD\" is not valid UTF-8: the command line is read as UTF-8, "
           "and the locale here is LANG=ja_JP.eucJP\n"},
      {{"cat", "\xa4\xa2"},
       {"LC_ALL=C", "LANG=ja_JP.eucJP"},
       p + "the keyword \"\xEF\xBF\xBD\xEF\xBF\xBD\" is not valid UTF-8: the command line is "
           "read as UTF-8, and the locale here is LC_ALL=C\n"},
      {{"cat", "--", dir.Path() + "\xe8"},
       {},
       p + "the path \"" + dir.Path() +
           "\xEF\xBF\xBD\" is not valid UTF-8: the command line is read as UTF-8, and the locale "
           "here is no LC_ALL, LC_CTYPE or LANG (the POSIX locale)\n"},
      // Nothing to search for: no count of 0 first.
      {{"--count", ""}, {}, p + "KEYWORD1 is empty: there is nothing to search for\n"},
      {{"-c", "--group1", "none"},
       {},
       p + "the word group \"none\" is not in the settings file or has no words\n"},
      {{"cat", "--", dir.Path()}, {}, p + "\"" + dir.Path() + "\" is not a regular file\n"},
      {{"--color=sometimes", "cat"},
       {},
       p + "unknown --color value 'sometimes' (auto, always or never)\nTry 'wordprobe-search "
           "--help'.\n"},
      {{"--vimgrep=yes", "cat"},
       {},
       p + "option --vimgrep takes no value\nTry 'wordprobe-search --help'.\n"},
      {{"--", "a", "b", "c"},
       {},
       p + "too many keywords (at most two; dictionary files follow \"--\")\nTry "
           "'wordprobe-search --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Label(c.args));
    const ToolResult run = Search(c.args, {}, c.env);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Compared whole, so an extra line fails too. Of these cases only those about the form of the
    // command line add the hint to try --help.
    EXPECT_EQ(run.err, c.err);
  }
}

TEST_F(SearchOptionsTest, AFailedSearchWritesNoCountAndNoHeldBackEntries) {
  // A registered folder behind a loop of symbolic links cannot be listed.
  std::filesystem::create_symlink(dir.Path() + "loop", dir.Path() + "loop");
  {
    ProfileFile profile(settingsPath);
    profile.WriteString(kSlotMain, "Dir", dir.Path() + "loop/");
    profile.WriteString(kSlotMain, "Filename", "*.DIC");
  }
  // A count, a sorted list and a unique count are all given out late, so a failure on the way has
  // to leave standard output empty instead of showing a partial result or a 0.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-c", "cat"}, {"--sort", "cat"}, {"--unique", "-c", "cat"}}) {
    SCOPED_TRACE(Label(args));
    std::vector<std::string> all = {"--settings", settingsPath};
    all.insert(all.end(), args.begin(), args.end());
    // Goes past Search, which would add --dict with the fixture, so that the registered folder is
    // the one searched.
    const ToolResult run = RunTool(kSearch, all, Env());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "wordprobe-search: a dictionary folder could not be listed (out of memory or file "
              "handles, a loop of symbolic links, or an I/O error)\n");
  }
}

TEST_F(SearchOptionsTest, AnIndexOfAnotherVersionIsNamedInEnglish) {
  // The ending is the first letter of the indexed words, as "apple" goes into the file ending in
  // .a; a search for "cat" therefore opens this one.
  dir.Write("index/$$TMP$$.c", "\xff");  // a version byte this program does not read
  const ToolResult run = RunTool(kSearch,
                                 {"--settings", settingsPath, "--index", "--index-dir",
                                  dir.Path() + "index", "--head-only", "-w", "-c", "cat"},
                                 Env());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "wordprobe-search: the index files are of a version this program does not read; "
            "build them again with wordprobe-index\n");
}

TEST_F(SearchOptionsTest, HelpAndVersionFailWhenTheyCannotBeWritten) {
  for (const std::string tool : {"wordprobe-search", "wordprobe-index", "wordprobe-import"}) {
    for (const std::string option : {"--help", "--version"}) {
      SCOPED_TRACE(tool + " " + option);
      // Every write to /dev/full fails with ENOSPC, which stands for a full disk behind a
      // redirected output.
      const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
      ASSERT_GE(full, 0);
      const ToolResult failed = RunTool(kTools + tool, {option}, Env(), {.out = full});
      close(full);
      EXPECT_EQ(failed.status, 2);
      EXPECT_EQ(failed.err, tool + ": cannot write to standard output: No space left on device\n");
      // The same call with a working output has to succeed, which shows that the failure above
      // came from the write and not from the option.
      const ToolResult written = RunTool(kTools + tool, {option}, Env());
      EXPECT_EQ(written.status, 0);
      EXPECT_FALSE(written.out.empty());
    }
  }
}

TEST_F(SearchOptionsTest, AStopSignalEndsTheProgramByThatSignal) {
  for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    // Standard input that never ends: the search is still reading it when
    // the signal comes, since the write below returns only once the program
    // has taken most of it (more than a pipe holds).
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<std::string> args = {"--settings", settingsPath, "cat", "--", "-"};
    // The three descriptors are standard input, output and error, in the order ToolStreams
    // declares them.
    const pid_t pid = StartTool(kSearch, args, Env(), {input[0], output[1], devNull});
    ASSERT_GT(pid, 0);
    // The parent gives up its copies of the child's ends. With input[0] still open, the large
    // write below would hang if the child had died, and with output[1] open, DrainPipes would wait
    // for an end that does not come.
    close(input[0]);
    close(output[1]);
    close(devNull);
    // One MiB, while a Linux pipe usually holds 64 KiB, so the child has read about 960 KiB by the
    // time the write returns. There is no "cat" in it, so standard output has to stay empty.
    const std::string block(1 << 20, 'x');
    ASSERT_EQ(write(input[1], block.data(), block.size()), static_cast<ssize_t>(block.size()));
    kill(pid, signo);
    // Should the signal come just before the program waits for more input,
    // the input's end lets it see the signal all the same.
    close(input[1]);
    std::string out;
    std::string none;
    // Standard error went to /dev/null, so -1 leaves that side out and none stays empty. The pipe
    // is read to its end before the wait, so the child cannot be stuck on a full one.
    DrainPipes(output[0], -1, out, none);
    // SIGHUP gives 129 and SIGTERM 143.
    EXPECT_EQ(WaitTool(pid), 128 + signo);  // 130 for Ctrl-C
    EXPECT_EQ(out, "");
  }
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(SearchOptionsTest, ASignalIgnoredByTheCallerStaysIgnored) {
  // As under nohup: the hangup that comes while standard input is read does
  // not stop the search.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  // An ignored signal stays ignored through fork and exec, unlike a handler, which exec resets. So
  // it is enough for the test process to ignore SIGHUP while it starts the child.
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &before), 0);
  int input[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = StartTool(kSearch, {"--settings", settingsPath, "-c", "cat", "--", "-"}, Env(),
                              {input[0], output[1], devNull});
  // Put back before the check on pid, so that a failed start does not leave SIGHUP ignored for the
  // tests that follow.
  sigaction(SIGHUP, &before, nullptr);
  ASSERT_GT(pid, 0);
  close(input[0]);
  close(output[1]);
  close(devNull);
  // The only matching line comes after the 1 MiB of filler, at the very end.
  const std::string block = std::string(1 << 20, 'x') + "\r\ncat\r\n";
  ASSERT_EQ(write(input[1], block.data(), block.size()), static_cast<ssize_t>(block.size()));
  // By now most of the block has been read, so the hangup meets a search that is already at work.
  // Status 0 and a count of 1 then show that it read on to the last line.
  kill(pid, SIGHUP);
  close(input[1]);
  std::string out;
  std::string none;
  DrainPipes(output[0], -1, out, none);
  EXPECT_EQ(WaitTool(pid), 0);
  EXPECT_EQ(out, "1\n");
}

TEST_F(SearchOptionsTest, ATerminalGetsVisibleControlsAndPipesEveryByte) {
  // "* a <ESC>red<ESC> word<BEL> and<DEL>", and a mark that the line leaves open.
  const std::string marked = dir.Write("MARKED.DIC",
                                       "* a \x1bred\x1b word\x07 and\x7f\r\n"
                                       "left \x1bopen\r\n"
                                       "tab\there\r\n");
  // The name carries ESC ] 0 ; title BEL, the sequence that sets a terminal's window title, so
  // printing it unchanged would act on the terminal.
  const std::string evil = dir.Write("EVIL\x1b]0;title\x07.DIC", "evil\r\n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string screen;  // what a terminal gets
    std::string piped;   // what a pipe gets
  };
  // A control byte is shown as ^ and the byte with bit 0x40 flipped: BEL 0x07 becomes ^G, ESC 0x1b
  // ^[ and DEL 0x7f ^?. In dictionary text a pair of ESC bytes becomes inverse video on and off,
  // and a mark left open is ended with the line. Tabs pass unchanged, and --raw or a pipe gets
  // every byte as it is stored.
  const std::vector<Case> cases = {
      {{"--color=never", "--or", "red", "open", "--", marked},
       {},
       "* a \x1b[7mred\x1b[27m word^G and^?\n"
       "left \x1b[7mopen\x1b[27m\n",
       "* a \x1bred\x1b word\x07 and\x7f\n"
       "left \x1bopen\n"},
      {{"--raw", "--color=never", "word", "--", marked},
       {},
       "* a \x1bred\x1b word\x07 and\x7f\r\n",
       "* a \x1bred\x1b word\x07 and\x7f\r\n"},
      {{"--color=never", "here", "--", marked}, {}, "tab\there\n", "tab\there\n"},
      // On a terminal --color=auto highlights, unless NO_COLOR or TERM=dumb say not to.
      {{"-w", "red", "--", marked},
       {},
       "* a \x1b[7m" + kOn + "red" + kOff + "\x1b[27m word^G and^?\n",
       "* a \x1bred\x1b word\x07 and\x7f\n"},
      {{"-w", "red", "--", marked},
       {"NO_COLOR=1"},
       "* a \x1b[7mred\x1b[27m word^G and^?\n",
       "* a \x1bred\x1b word\x07 and\x7f\n"},
      {{"-w", "red", "--", marked},
       {"TERM=dumb"},
       "* a \x1b[7mred\x1b[27m word^G and^?\n",
       "* a \x1bred\x1b word\x07 and\x7f\n"},
      // File names too.
      {{"-l", "evil", "--", evil},
       {},
       dir.Path() + "EVIL^[]0;title^G.DIC\n",
       dir.Path() + "EVIL\x1b]0;title\x07.DIC\n"},
      {{"--vimgrep", "--color=never", "evil", "--", evil},
       {},
       dir.Path() + "EVIL^[]0;title^G.DIC:1:evil\n",
       dir.Path() + "EVIL\x1b]0;title\x07.DIC:1:evil\n"},
      {{"-n", "--color=never", "evil", "--", evil},
       {},
       dir.Path() + "EVIL^[]0;title^G.DIC(      1) evil\n",
       dir.Path() + "EVIL\x1b]0;title\x07.DIC(      1) evil\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Label(c.args) + (c.env.empty() ? "" : c.env[0]));
    // A new one for each case, since Screen closes the slave side for good.
    Terminal terminal;
    ASSERT_GE(terminal.slave, 0);
    // Nothing reads the master until the run is over, so the output has to fit into the terminal's
    // buffer; a much longer case would block the child, and RunTool with it.
    const ToolResult onTerminal = Search(c.args, {.out = terminal.slave}, c.env);
    EXPECT_EQ(onTerminal.status, 0) << onTerminal.err;
    EXPECT_EQ(terminal.Screen(), c.screen);
    const ToolResult piped = Search(c.args, {}, c.env);
    EXPECT_EQ(piped.out, c.piped);
  }
}

TEST_F(SearchOptionsTest, TheProgressLineShowsFileNamesVisibly) {
  const std::string evil = dir.Write("EVIL\x1b]0;title\x07.DIC", "evil\r\n");
  Terminal terminal;
  ASSERT_GE(terminal.slave, 0);
  // Only standard error is the terminal here. Standard output stays a pipe, so the result can be
  // compared apart from the progress line.
  const ToolResult run = Search({"evil", "--", evil}, {.err = terminal.slave});
  const std::string screen = terminal.Screen();
  EXPECT_EQ(run.out, "evil\n");
  EXPECT_NE(screen.find("EVIL^[]0;title^G.DIC"), std::string::npos) << screen;
  // Looks for the start of the title sequence rather than for any ESC, so control sequences
  // belonging to the progress line itself do not fail the test.
  EXPECT_EQ(screen.find("\x1b]0;"), std::string::npos) << screen;
}

TEST_F(SearchOptionsTest, AFileInAnotherEncodingIsNamedOnceAndStillSearched) {
  const std::string utf8 = dir.Write("U8.DIC", "辞書 : dictionary\n猫 : cat\n");
  // The space in the name is on purpose: the suggested command has to quote this path, while the
  // path of U8.DIC appears without quotes.
  const std::string euc = dir.Write("my euc.DIC",
                                    "\xbc\xad\xbd\xf1 : dictionary\n"  // 辞書
                                    "\xa4\xcd\xa4\xb3 : cat\n");       // ねこ
  const std::string warnUtf8 = "wordprobe-search: " + utf8 +
                               " looks like UTF-8 text, not Shift-JIS; convert it with: "
                               "wordprobe-import --from utf-8 --out OUT.DIC " +
                               utf8 + "\n";
  const std::string warnEuc = "wordprobe-search: " + euc +
                              " looks like EUC-JP text, not Shift-JIS; convert it with: "
                              "wordprobe-import --from euc-jp --out OUT.DIC '" +
                              euc + "'\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  // The ASCII words are found in spite of the wrong encoding: "dictionary" once in each reading of
  // U8.DIC, so naming it twice counts 2 but warns once. The notices follow the order of the files
  // on the command line, and standard input, which has no path to suggest, is given as FILE.
  const std::vector<Case> cases = {
      {{"-c", "dictionary", "--", utf8}, "1\n", warnUtf8},
      {{"-c", "dictionary", "--", utf8, dict, utf8}, "2\n", warnUtf8},  // once per file
      {{"-c", "cat", "--", euc, utf8}, "2\n", warnEuc + warnUtf8},
      {{"-c", "cat", "--", dict}, "5\n", ""},
      {{"-c", "cat", "--", "-"},
       "1\n",
       "wordprobe-search: (standard input) looks like UTF-8 text, not Shift-JIS; convert it with: "
       "wordprobe-import --from utf-8 --out OUT.DIC FILE\n"},
  };
  // The same notices in the same order on one thread and on several.
  for (const std::string threads : {"1", "4"}) {
    for (const Case& c : cases) {
      std::vector<std::string> args = {"--threads", threads};
      args.insert(args.end(), c.args.begin(), c.args.end());
      SCOPED_TRACE(Label(args));
      // Opened again for each run, because the child shares the file position with this
      // descriptor; after a run that read it, the next would start at the end.
      const int input = open(utf8.c_str(), O_RDONLY | O_CLOEXEC);
      const ToolResult run = Search(args, {.in = input});
      close(input);
      EXPECT_EQ(run.out, c.out);
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(run.status, 0);
    }
  }
  // A registered dictionary is looked at the same way.
  {
    ProfileFile profile(settingsPath);
    profile.WriteString(kSlotMain, "Dir", dir.Path());
    // Names the one file instead of a pattern, as the folder also holds the other fixtures.
    profile.WriteString(kSlotMain, "Filename", "U8.DIC");
  }
  // Called without Search, whose added --dict would take the place of the registered slot.
  const ToolResult registered = RunTool(kSearch, {"--settings", settingsPath, "dictionary"}, Env());
  // The six UTF-8 bytes E8 BE 9E E6 9B B8 are taken in pairs as three Shift-JIS characters. The
  // garbled text is still printed, with the notice beside it on standard error.
  EXPECT_EQ(registered.out, "霎樊嶌 : dictionary\n");  // 辞書 in UTF-8, read as Shift-JIS
  EXPECT_EQ(registered.err, warnUtf8);
}

}  // namespace
