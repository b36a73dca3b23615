// An index older than a dictionary file it names: the search says so once,
// in the desktop program's words or on the command line's standard error, and
// the text scan answers instead of postings that may point into other lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/settings_names.h"
#include "index/index_builder.h"
#include "support/engine_fixture.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kSearchTool = std::string(WORDPROBE_BINARY_DIR) + "/tools/wordprobe-search";

void SetTime(const std::string& path, long nanoseconds) {
  const timespec times[2] = {{1000000, nanoseconds}, {1000000, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class IndexOutOfDateTest : public ::testing::Test, public EngineFixture {
 protected:
  void SetUp() override {
    first = dir.Write("first.dic", "cat : \x94\x4c\r\ndog : \x8c\xa2\r\n");  // 猫, 犬
    second = dir.Write("second.dic", "bird : \x92\xb9\r\ncat food\r\n");     // 鳥
    SetTime(first, 1);
    SetTime(second, 1);
    std::string error;
    ASSERT_TRUE(
        BuildIndex({{first, true}, {second, true}}, dir.Path() + "index", nullptr, nullptr, &error))
        << error;
    Set(section::kOptions, "Index", 1);
    Set(section::kOption, "Entry", 1);  // head parts only
    Set(section::kOptions, "KW1Word", 1);
    Set(section::kIndex, "Dir", dir.Path() + "index/");
    Set(section::kKeyword, "Keyword1", "cat");
    doc.m_explicitFiles = std::vector<std::string>{first, second};
  }

  std::string first;
  std::string second;
};

TEST_F(IndexOutOfDateTest, TheDesktopProgramSaysOnceWhichFileIsNewerAndScans) {
  // The first file gains a line that its index cannot know: only the scan finds it.
  const auto grow = [&] {
    dir.Write("first.dic", "cat : \x94\x4c\r\ndog : \x8c\xa2\r\ncat two\r\n");
  };
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> messages;
    std::vector<std::string> entries;
  } cases[] = {
      {"nothing changed: the index answers", [] {}, {}, {"cat : \x94\x4c\r\n", "cat food\r\n"}},
      {"a file touched: the scan answers",
       [&] { SetTime(second, 2); },
       {"辞書ファイル " + second +
        " はインデックスより新しくなっています。m(__)m\nwordprobe-index "
        "でインデックスを作り直してください。\n今回はインデックスを使わずに検索します。"},
       {"cat : \x94\x4c\r\n", "cat food\r\n"}},
      {"both changed: one message, about the first",
       [&] {
         grow();
         SetTime(second, 3);
       },
       {"辞書ファイル " + first +
        " はインデックスより新しくなっています。m(__)m\nwordprobe-index "
        "でインデックスを作り直してください。\n今回はインデックスを使わずに検索します。"},
       {"cat : \x94\x4c\r\n", "cat two\r\n", "cat food\r\n"}},
      {"a file gone",
       [&] { fs::remove(first); },
       {"辞書ファイル " + first +
        " が見つかりません。m(__)m\nwordprobe-index "
        "でインデックスを作り直してください。\n今回はインデックスを使わずに検索します。"},
       {"cat food\r\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    ui.messages.clear();
    doc.RunSearch();
    EXPECT_EQ(ui.messages, c.messages);
    EXPECT_EQ(Entries(), c.entries);
  }
}

TEST_F(IndexOutOfDateTest, TheWordLookupSaysWhichFileIsNewerAndLooksNothingUp) {
  // The lookup appends behind what is listed; with a stale index it appends
  // nothing and asks for the index to be rebuilt, each time it is asked.
  const std::vector<std::string> found = {"cat : \x94\x4c\r\n", "cat food\r\n"};
  doc.LookUpWord("Cat");
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
  EXPECT_EQ(Entries(), found);

  SetTime(second, 2);
  const std::string newer = "辞書ファイル " + second +
                            " はインデックスより新しくなっています。m(__)m\nwordprobe-index "
                            "でインデックスを作り直してください。";
  doc.LookUpWord("cat");
  doc.LookUpWord("dog");
  EXPECT_EQ(ui.messages, (std::vector<std::string>{newer, newer}));
  EXPECT_EQ(Entries(), found);

  ui.messages.clear();
  fs::remove(first);
  doc.LookUpWord("cat");
  EXPECT_EQ(ui.messages, std::vector<std::string>{"辞書ファイル " + first +
                                                  " が見つかりません。m(__)m\nwordprobe-index "
                                                  "でインデックスを作り直してください。"});
  EXPECT_EQ(Entries(), found);

  // Rebuilt, the index answers again.
  std::string error;
  ASSERT_TRUE(BuildIndex({{second, true}}, dir.Path() + "index", nullptr, nullptr, &error))
      << error;
  ui.messages.clear();
  doc.LookUpWord("cat");
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
  EXPECT_EQ(Entries(), (std::vector<std::string>{found[0], found[1], found[1]}));
}

TEST_F(IndexOutOfDateTest, TheCommandLineSaysItOnStandardErrorAndScans) {
  const std::vector<std::string> args = {"--settings",
                                         dir.Path() + "NARUDIC.INI",
                                         "--index",
                                         "--index-dir",
                                         dir.Path() + "index/",
                                         "--head-only",
                                         "-w",
                                         "cat"};
  const std::vector<std::string> env = {"HOME=" + dir.Path(), "PATH=/usr/bin:/bin"};
  // The scan searches the registered folder: both files.
  Set(kSlotMain, "Dir", dir.Path());
  Set(kSlotMain, "Filename", "*.dic");
  const ToolResult fresh = RunTool(kSearchTool, args, env);
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_EQ(fresh.out, "cat : 猫\ncat food\n");
  EXPECT_EQ(fresh.err, "");

  // A line the index cannot know: the scan finds it.
  dir.Write("first.dic", "cat : \x94\x4c\r\ndog : \x8c\xa2\r\ncat two\r\n");
  SetTime(second, 2);
  const ToolResult stale = RunTool(kSearchTool, args, env);
  EXPECT_EQ(stale.err, "wordprobe-search: " + first +
                           " is newer than its index; searching the text instead (rebuild the "
                           "index with wordprobe-index)\n");
  EXPECT_EQ(stale.out, "cat : 猫\ncat two\ncat food\n");
  EXPECT_EQ(stale.status, 0);
}

}  // namespace
