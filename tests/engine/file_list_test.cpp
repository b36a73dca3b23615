// Quick mode's file order: the listed files of the main folder lead in
// listing order, the others follow in their old order.
#include "engine/file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/settings_names.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"

namespace {

using Files = std::vector<std::string>;

// The order as the first version arranged it, one search and one insertion at
// the front per listed file from the last to the first: the behaviour that
// the one-pass arrangement must keep.
Files FrontInsertionOrder(const Files& listed, Files files) {
  for (auto path = listed.rbegin(); path != listed.rend(); ++path) {
    const auto found = std::find(files.begin(), files.end(), *path);
    if (found != files.end()) files.erase(found);
    files.insert(files.begin(), *path);
  }
  return files;
}

class QuickOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A.TXT", "B.TXT", "C.DIC", "D.DIC"}) dir.Write(name, "x\r\n");
    profile.WriteString(kSlotMain, "Dir", dir.Path());
    profile.WriteString(section::kQuick, "a", "*.TXT");
  }
  std::string P(std::string_view name) const { return dir.Path() + std::string(name); }
  Files Arranged(Files files) {
    MoveQuickFilesToFront(profile, "a", files);
    return files;
  }

  TempDir dir;
  TempDir settingsDir;
  ProfileFile profile{settingsDir.Path() + "NARUDIC.INI"};
};

TEST_F(QuickOrderTest, ListedFilesLeadAndTheOthersKeepTheirOrder) {
  const std::string elsewhere = settingsDir.Path() + "A.TXT";  // same name, other folder
  struct Case {
    Files files;
    Files expected;
  };
  const Case cases[] = {
      {{}, {P("A.TXT"), P("B.TXT")}},
      {{P("C.DIC"), P("A.TXT"), P("D.DIC")}, {P("A.TXT"), P("B.TXT"), P("C.DIC"), P("D.DIC")}},
      {{P("D.DIC"), P("B.TXT"), P("C.DIC"), P("A.TXT")},
       {P("A.TXT"), P("B.TXT"), P("D.DIC"), P("C.DIC")}},
      // Two slots listing one file: its first copy gives way, the second stays.
      {{P("B.TXT"), P("C.DIC"), P("A.TXT"), P("B.TXT"), P("D.DIC")},
       {P("A.TXT"), P("B.TXT"), P("C.DIC"), P("B.TXT"), P("D.DIC")}},
      {{elsewhere, P("A.TXT")}, {P("A.TXT"), P("B.TXT"), elsewhere}},
      {{P("A.TXT"), P("B.TXT")}, {P("A.TXT"), P("B.TXT")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Arranged(c.files), c.expected) << ::testing::PrintToString(c.files);
    EXPECT_EQ(c.expected, FrontInsertionOrder({P("A.TXT"), P("B.TXT")}, c.files));
  }
}

TEST_F(QuickOrderTest, GivesTheOrderOfOneInsertionAtTheFrontPerListedFile) {
  // Lists drawn from the listed files, the others and copies of both.
  const Files pool = {P("A.TXT"), P("B.TXT"), P("C.DIC"), P("D.DIC"), "/x/E.TXT", "/x/F.TXT"};
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    Files files(random() % 9);
    for (std::string& path : files) path = pool[random() % pool.size()];
    ASSERT_EQ(Arranged(files), FrontInsertionOrder({P("A.TXT"), P("B.TXT")}, files))
        << ::testing::PrintToString(files);
  }
}

TEST_F(QuickOrderTest, LargeFoldersTakeEventsWhileListedAndArrangedInTheSameOrder) {
  const size_t count = 3 * kNamesPerPump;
  for (size_t i = 0; i < count; ++i) dir.Write("N" + std::to_string(100000 + i) + ".TXT", "");
  profile.WriteString(kSlotMain, "Filename", "*.*");
  int pumps = 0;
  const ListingPump pump = [&pumps] { ++pumps; };

  Files quiet;
  ASSERT_TRUE(BuildFileList(profile, 0, "", quiet));
  Files pumped;
  ASSERT_TRUE(BuildFileList(profile, 0, "", pumped, pump));
  EXPECT_EQ(pumped, quiet);
  EXPECT_GE(pumps, 3);  // one per kNamesPerPump names read, at least

  pumps = 0;
  Files reversed(quiet.rbegin(), quiet.rend());
  Files arranged = reversed;
  MoveQuickFilesToFront(profile, "a", arranged, pump);
  EXPECT_EQ(arranged, Arranged(reversed));
  EXPECT_GE(pumps, 6);  // while listing and while arranging
}

TEST_F(QuickOrderTest, NoMainFolderLeavesTheListAlone) {
  profile.WriteString(kSlotMain, "Dir", "");
  EXPECT_EQ(Arranged({"/x/E.TXT", "/x/F.TXT"}), (Files{"/x/E.TXT", "/x/F.TXT"}));
}

}  // namespace
