// A search whose keyword history cannot be written to the settings file: the
// user is told once, the settings file stays as it was, and the search itself
// runs to its end.
#include <gtest/gtest.h>

#include <string>

#include "engine/settings_names.h"
#include "support/engine_fixture.h"
#include "support/write_faults.h"

namespace {

class SettingsFaultTest : public ::testing::Test, public EngineFixture {
 protected:
  void SetUp() override {
    dir.Write("dict/A.DIC", "cat : \x94\x4c\r\ndog : \x8c\xa2\r\n");  // cat : 猫, dog : 犬
    Set(kSlotMain, "Dir", dir.Path() + "dict/");
    Set(kSlotMain, "Filename", "*.DIC");
    Set(section::kKeyword, "Keyword1", "cat");
  }
};

TEST_F(SettingsFaultTest, AHistoryThatCannotBeWrittenIsReportedAndTheSearchRuns) {
  const std::string settingsBefore = TempDir::Read(profile.Path());
  const std::string message =
      "キーワードの履歴を設定ファイルに書き込めませんでした(;_;)\n" + profile.Path() + "\n";
  const auto expectReported = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].substr(0, message.size()), message);
    EXPECT_GT(ui.messages[0].size(), message.size());  // and why
    EXPECT_EQ(ui.captions[0], "WordProbe");
    EXPECT_EQ(ui.beeps, 2);  // the complaint and the end of the search
    EXPECT_EQ(TempDir::Read(profile.Path()), settingsBefore);
    EXPECT_EQ(Entries(), std::vector<std::string>{"cat : \x94\x4c\r\n"});
    EXPECT_EQ(app.m_busy, 0);
    EXPECT_EQ(app.History1().front(), "cat");  // kept for the next try
    ui.messages.clear();
    ui.captions.clear();
    ui.beeps = 0;
  };
  {
    FileSizeLimit full(settingsBefore.size());
    doc.RunSearch();
  }
  expectReported("a full disk");
  {
    ReadOnlyFolder readOnly(dir.Path());
    if (readOnly.Works()) {
      doc.RunSearch();
      expectReported("a folder that refuses new files");
    }
  }

  // Once the file can be written again, the next search stores the history.
  doc.RunSearch();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(profile.GetString(section::kHistory, "Keyword1A"), "cat");
}

}  // namespace
