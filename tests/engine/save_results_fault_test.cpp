// Saving results when the file cannot be replaced: the failure is reported, the
// file saved before stays intact, and the document keeps its entries, its
// modified flag and its path, so that nothing tells the user the results were
// stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/write_faults.h"

namespace {

const std::string kSavedBefore = "old result one\r\nold result two\r\n";

class SaveResultsFaultTest : public ::testing::Test, public EngineFixture {
 protected:
  void SetUp() override {
    folder = dir.Path() + "results";
    saved = dir.Write("results/saved.txt", kSavedBefore);
    for (int i = 0; i < 200; ++i)
      doc.Results().AddTail("cat : \x94\x4c " + std::to_string(i) + "\r\n");  // 猫
    doc.SetModifiedFlag(true);
    doc.SetPathName(saved);
  }
  // The document as it was before the failed save.
  void ExpectDocumentUnchanged() {
    EXPECT_EQ(doc.Results().GetCount(), 200u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), saved);
  }
  std::vector<std::string> Strays() const {
    std::vector<std::string> strays;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename() != "saved.txt") strays.push_back(entry.path().filename());
    }
    return strays;
  }
  // A save once the cause is gone writes every entry.
  void ExpectSaveWorksAgain() {
    std::string error;
    ASSERT_TRUE(doc.SaveResults(saved, &error)) << error;
    std::string all;
    for (std::string_view entry : doc.Results()) all += entry;
    EXPECT_EQ(TempDir::Read(saved), all);
  }

  std::string folder;
  std::string saved;
};

TEST_F(SaveResultsFaultTest, FailuresInTheProcessAreReportedAndKeepTheOldFile) {
  std::string error;
  {
    ReadOnlyFolder readOnly(folder);
    if (readOnly.Works()) {
      error.clear();
      EXPECT_FALSE(doc.SaveResults(saved, &error));
      EXPECT_FALSE(error.empty()) << "a folder that refuses new files";
    }
  }
  {
    FileSizeLimit full(kSavedBefore.size());
    error.clear();
    EXPECT_FALSE(doc.SaveResults(saved, &error));
    EXPECT_FALSE(error.empty()) << "a full disk";
  }
  EXPECT_EQ(TempDir::Read(saved), kSavedBefore);
  EXPECT_TRUE(Strays().empty());
  ExpectDocumentUnchanged();

  // Save As into a folder that cannot exist: nothing is created.
  const std::string blocker = dir.Write("blocker", "a file where a folder should be");
  error.clear();
  EXPECT_FALSE(doc.SaveResults(blocker + "/saved.txt", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(TempDir::Read(blocker), "a file where a folder should be");
  ExpectDocumentUnchanged();
  ExpectSaveWorksAgain();
}

TEST_F(SaveResultsFaultTest, ASaveKilledPartWayKeepsTheOldFile) {
  for (const KillCase& c : kKillCases) {
    SCOPED_TRACE(c.what);
    const int killedBy = KillDuring(
        c.point, [&] { doc.SaveResults(saved, nullptr); }, kSavedBefore.size() + 10);
    if (killedBy == -1) GTEST_SKIP() << "the child process cannot be set up here";
    ASSERT_EQ(killedBy, c.signal);
    EXPECT_EQ(TempDir::Read(saved), kSavedBefore);
    EXPECT_LE(Strays().size(), 1u);
    for (const std::string& stray : Strays()) {
      EXPECT_EQ(stray.front(), '.');  // hidden: no listing shows it
      std::filesystem::remove(folder + "/" + stray);
    }
    ExpectDocumentUnchanged();
  }
  ExpectSaveWorksAgain();
}

}  // namespace
