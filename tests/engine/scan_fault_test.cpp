// Dictionary files and folders that change under a running search, and files
// of a size no test fixture usually has. The search goes on with what it can
// still read, or ends cleanly with the results found so far: no message beyond
// the program's own, no hang, the document back in its idle state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings_names.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

class ScanFaultTest : public ::testing::Test, public EngineFixture {
 protected:
  void Register(std::string_view slot, const std::string& folder, std::string_view pattern) {
    Set(slot, "Dir", folder);
    Set(slot, "Filename", pattern);
  }
  // Runs one search for keyword 1; action runs at the first pump taken while
  // the file whose name is given is being scanned.
  void Search(std::string_view keyword, const std::string& during = "",
              const std::function<void()>& action = {}) {
    bool done = false;
    ui.onPump = [&] {
      if (!done && action && doc.GetTitle().find(during) != std::string::npos) {
        done = true;
        action();
      }
    };
    Set(section::kKeyword, "Keyword1", keyword);
    doc.RunSearch();
    ui.onPump = nullptr;
    if (action) {
      EXPECT_TRUE(done) << "the change was never made";
    }
  }
  // The document after a search that ended as it should.
  void ExpectEndedCleanly() {
    EXPECT_EQ(app.m_busy, 0);
    EXPECT_EQ(doc.GetTitle(), "Narudi1");
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(ui.messages.empty());
  }
  void Reset() {
    ui.messages.clear();
    ui.beeps = 0;
  }
};

// Lines of 32 bytes; every hundredth holds "cat". Returns those lines as entries.
std::vector<std::string> WriteCatFile(const std::string& path, size_t lines) {
  std::vector<std::string> cats;
  std::string bytes;
  for (size_t i = 0; i < lines; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%s line %07zu : filler text", i % 100 == 0 ? "cat" : "dog",
                  i);
    if (i % 100 == 0) cats.push_back(std::string(line) + "\r\n");
    bytes += line;
    bytes += "\r\n";
  }
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  return cats;
}

TEST_F(ScanFaultTest, AFileThatVanishesOrBecomesUnreadableBeforeItsTurnIsPassedOver) {
  const std::string a = dir.Write("A.DIC", "cat in a\r\n");
  const std::string b = dir.Write("B.DIC", "cat in b\r\n");
  const std::string c = dir.Write("C.DIC", "cat in c\r\n");
  doc.m_explicitFiles = {a, b, c};
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"removed", [&] { fs::remove(b); }},
      {"replaced by a folder",
       [&] {
         fs::remove(b);
         fs::create_directory(b);
       }},
      {"replaced by a named pipe that nobody writes",
       [&] {
         fs::remove(b);
         mkfifo(b.c_str(), 0600);
       }},
      {"replaced by a link to itself",
       [&] {
         fs::remove(b);
         fs::create_symlink(b, b);
       }},
      {"replaced by a dangling link",
       [&] {
         fs::remove(b);
         fs::create_symlink(b + ".gone", b);
       }},
  };
  for (const auto& fault : cases) {
    SCOPED_TRACE(fault.what);
    Reset();
    Search("cat", "A.DIC", fault.change);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"cat in a\r\n", "cat in c\r\n"}));
    ExpectEndedCleanly();
    fs::remove_all(b);
    dir.Write("B.DIC", "cat in b\r\n");
  }
}

TEST_F(ScanFaultTest, AFileRemovedDuringItsOwnScanIsReadToItsEnd) {
  // Larger than the blocks the scanner reads, so that most of it is read after
  // the name is gone: the open file stays readable.
  const std::string a = dir.Path() + "A.DIC";
  const std::vector<std::string> cats = WriteCatFile(a, 100000);
  doc.m_explicitFiles = {a};
  Search("cat", "A.DIC", [&] { fs::remove(a); });
  EXPECT_EQ(Entries(), cats);
  ExpectEndedCleanly();
}

TEST_F(ScanFaultTest, AFileThatShrinksDuringItsScanEndsWithTheLinesFoundSoFar) {
  const std::string a = dir.Path() + "A.DIC";
  const std::string c = dir.Write("C.DIC", "cat in c\r\n");
  const size_t lineBytes = 32;  // "cat line 0000000 : filler text\r\n" and the like
  for (const size_t keptLines : {0, 10, 30000}) {
    SCOPED_TRACE(keptLines);
    Reset();
    const std::vector<std::string> cats = WriteCatFile(a, 100000);
    ASSERT_EQ(fs::file_size(a), 100000 * lineBytes);
    doc.m_explicitFiles = {a, c};
    Search("cat", "A.DIC", [&] { ASSERT_EQ(truncate(a.c_str(), keptLines * lineBytes), 0); });

    // A prefix of the file's hits (what was read before the cut is kept, the
    // rest is gone), at least the hits of the lines that stayed, and then the
    // next file.
    std::vector<std::string> entries = Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), "cat in c\r\n");
    entries.pop_back();
    EXPECT_GE(entries.size(), (keptLines + 99) / 100);
    ASSERT_LE(entries.size(), cats.size());
    EXPECT_TRUE(std::equal(entries.begin(), entries.end(), cats.begin()));
    ExpectEndedCleanly();
  }
}

TEST_F(ScanFaultTest, AFolderReplacedByAFileListsNothing) {
  const std::string main = dir.Path() + "main";
  const std::string corpus = dir.Path() + "corpus";
  dir.Write("main/A.DIC", "cat in main\r\n");
  dir.Write("corpus/C.TXT", "cat in corpus\r\n");
  Register(kSlotMain, main + "/", "*.DIC");
  Register(kSlotCorpus, corpus + "/", "*.TXT");

  // While the main dictionary is scanned, the corpus folder becomes a file.
  Search("cat", "A.DIC", [&] {
    fs::remove_all(corpus);
    dir.Write("corpus", "cat, but a file where the folder was\r\n");
  });
  EXPECT_EQ(Entries(), std::vector<std::string>{"cat in main\r\n"});
  ExpectEndedCleanly();

  // Before the search: the main folder is a file, and the corpus is back.
  Reset();
  fs::remove(corpus);
  dir.Write("corpus/C.TXT", "cat in corpus\r\n");
  fs::remove_all(main);
  dir.Write("main", "cat, but a file\r\n");
  Search("cat");
  EXPECT_EQ(Entries(), std::vector<std::string>{"cat in corpus\r\n"});
  ExpectEndedCleanly();
}

TEST_F(ScanFaultTest, SymbolicLinkLoopsInARegisteredFolderAreNoFiles) {
  const std::string main = dir.Path() + "main/";
  dir.Write("main/A.DIC", "cat in a\r\n");
  fs::create_symlink(main + "SELF.DIC", main + "SELF.DIC");
  fs::create_symlink(main + "Y.DIC", main + "X.DIC");
  fs::create_symlink(main + "X.DIC", main + "Y.DIC");
  fs::create_directory_symlink(main, main + "SUB.DIC");  // a folder that holds itself
  Register(kSlotMain, main, "*.DIC");
  dir.Write("corpus/C.TXT", "cat in corpus\r\n");
  Register(kSlotCorpus, dir.Path() + "corpus/", "*.TXT");
  Search("cat");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"cat in a\r\n", "cat in corpus\r\n"}));
  ExpectEndedCleanly();

  // A registered folder that is itself a loop of links cannot be listed: the
  // program says so, and the other groups are still searched.
  Reset();
  fs::create_directory_symlink(dir.Path() + "loop2", dir.Path() + "loop1");
  fs::create_directory_symlink(dir.Path() + "loop1", dir.Path() + "loop2");
  Register(kSlotMain, dir.Path() + "loop1/", "*.DIC");
  Search("cat");
  EXPECT_EQ(Entries(), std::vector<std::string>{"cat in corpus\r\n"});
  EXPECT_EQ(ui.messages, std::vector<std::string>{"失敗しました(/_;)"});
  EXPECT_EQ(app.m_busy, 0);
  EXPECT_EQ(doc.GetTitle(), "Narudi1");
}

// Writes bytes at an offset of a file, leaving a hole (read as zero bytes) before them.
void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
            static_cast<ssize_t>(bytes.size()));
  close(fd);
}

std::string Tagged(const std::string& path, uint64_t line, std::string_view text) {
  char number[24];
  std::snprintf(number, sizeof number, "(%7llu) ", static_cast<unsigned long long>(line));
  return path + number + std::string(text) + "\r\n";
}

// A sparse file of a little over 2 GiB: lines at its start, just below 2 GiB and
// just above, and a hole of zero bytes between them, read fast because it takes
// no disk. A zero byte ends a line's text, so the hole matches nothing, but its
// line is read in pieces of 6,117 bytes and each piece counts.
TEST_F(ScanFaultTest, ATwoGigabyteFileIsScannedToItsEnd) {
  const std::string big = dir.Path() + "BIG.DIC";
  const uint64_t far = 0x7FFFFFF0;  // the last lines begin just below 2 GiB
  WriteAt(big, 0, "cat : first\n");
  WriteAt(big, far - 1, "\ncat : far\r\ncat : across 2 GiB\r\ncat : beyond\r\n");
  ASSERT_GT(fs::file_size(big), uint64_t{1} << 31);
  doc.m_explicitFiles = {big};
  Set(section::kOptions, "TagForm", 1);
  Search("cat");

  const uint64_t holeLine = (far - 1) - 12;  // from after "cat : first\n" to its line feed
  const uint64_t farLine = 1 + (holeLine / 6117 + 1) + 1;
  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           Tagged(big, 1, "cat : first"),
                           Tagged(big, farLine, "cat : far"),
                           Tagged(big, farLine + 1, "cat : across 2 GiB"),
                           Tagged(big, farLine + 2, "cat : beyond"),
                       }));
  ExpectEndedCleanly();
}

// What a child process measured while it searched.
struct Measured {
  long rssGrowthKb = -1;
  size_t entries = 0;
  uint64_t lineNumbers[3] = {};
};

// A line of 100,000,000 bytes holding "cat" at three places: the search reads it
// in pieces and holds no more of it in memory than a block, which the peak
// resident size of a child process that does nothing but the search shows.
TEST_F(ScanFaultTest, AHundredMegabyteLineIsScannedInBoundedMemory) {
  constexpr size_t kLineBytes = 100000000;
  const size_t cats[] = {0, 50000000, 99999990};
  const std::string path = dir.Path() + "LONG.DIC";
  {
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::string chunk(1 << 20, 'x');
    for (size_t at = 0; at < kLineBytes; at += chunk.size()) {
      std::string piece = chunk.substr(0, std::min(chunk.size(), kLineBytes - at));
      for (size_t cat : cats) {
        if (cat >= at && cat < at + piece.size()) piece.replace(cat - at, 3, "cat");
      }
      std::fwrite(piece.data(), 1, piece.size(), out);
    }
    std::fputs("\r\n", out);
    std::fclose(out);
  }
  doc.m_explicitFiles = {path};
  Set(section::kOptions, "TagForm", 1);
  Set(section::kKeyword, "Keyword1", "cat");

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Measured m;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    doc.RunSearch();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    m.rssGrowthKb = after.ru_maxrss - before.ru_maxrss;
    m.entries = doc.Results().GetCount();
    for (size_t i = 0; i < 3 && i < m.entries; ++i) {
      const std::string_view entry = doc.Results().GetAt(i);
      m.lineNumbers[i] = std::stoull(std::string(entry.substr(path.size() + 1)));
    }
    const ssize_t written = write(pipeFds[1], &m, sizeof m);
    _exit(written == sizeof m ? 0 : 1);
  }
  close(pipeFds[1]);
  Measured m;
  const ssize_t got = read(pipeFds[0], &m, sizeof m);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof m));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ASSERT_EQ(m.entries, 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(m.lineNumbers[i], cats[i] / 6117 + 1) << i;
  // Holding the line, or any large part of it, would take far more than a third.
  EXPECT_LT(m.rssGrowthKb, static_cast<long>(kLineBytes / 3 / 1024))
      << "peak resident size grew by " << m.rssGrowthKb << " KiB";
}

}  // namespace
