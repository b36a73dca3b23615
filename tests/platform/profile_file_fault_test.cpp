// The settings file when its replacement fails: a folder that refuses new
// files, a full disk, and a process killed while writing or just before the
// rename. In every case the previous file stays intact and readable, and a
// later write succeeds once the cause is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dir_listing.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"
#include "support/write_faults.h"

namespace {

constexpr char kLockFile[] = ".NARUDIC.INI.lock";

const std::string kBefore = "; settings\r\n[Keyword]\r\nKeyword1=cat\r\n[Option]\r\nEntry=1\r\n";

class ProfileFileFaultTest : public ::testing::Test {
 protected:
  std::string Folder() const { return m_dir.Path() + "WordProbe"; }
  std::string IniPath() const { return Folder() + "/NARUDIC.INI"; }
  void SetUp() override { m_dir.Write("WordProbe/NARUDIC.INI", kBefore); }

  // The previous file, byte for byte, and what a reader gets from it.
  void ExpectPreviousFile(ProfileFile& cached) {
    EXPECT_EQ(TempDir::Read(IniPath()), kBefore);
    EXPECT_EQ(cached.GetString("Keyword", "Keyword1"), "cat");
    ProfileFile fresh(IniPath());
    EXPECT_EQ(fresh.GetString("Keyword", "Keyword1"), "cat");
    EXPECT_EQ(fresh.GetInt("Option", "Entry", 0), 1);
    EXPECT_FALSE(fresh.HasKey("Keyword", "Keyword2"));
  }
  // Names in the folder besides the settings file and the
  // writers' lock file, which belongs beside it and stays.
  std::vector<std::string> Strays() const {
    std::vector<std::string> strays;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      if (entry.path().filename() != "NARUDIC.INI" && entry.path().filename() != kLockFile)
        strays.push_back(entry.path().filename());
    }
    return strays;
  }

  TempDir m_dir;
};

TEST_F(ProfileFileFaultTest, AFolderThatRefusesNewFilesKeepsThePreviousFile) {
  ProfileFile ini(IniPath());
  ASSERT_EQ(ini.GetString("Keyword", "Keyword1"), "cat");
  {
    ReadOnlyFolder readOnly(Folder());
    if (!readOnly.Works()) GTEST_SKIP() << "this user can write into any folder here";
    EXPECT_FALSE(ini.WriteString("Keyword", "Keyword2", "dog"));
    EXPECT_FALSE(ini.LastError().empty());
    ExpectPreviousFile(ini);
  }
  EXPECT_TRUE(Strays().empty());
  ASSERT_TRUE(ini.WriteString("Keyword", "Keyword2", "dog"));
  EXPECT_EQ(ProfileFile(IniPath()).GetString("Keyword", "Keyword2"), "dog");
}

TEST_F(ProfileFileFaultTest, AFullDiskKeepsThePreviousFile) {
  ProfileFile ini(IniPath());
  ASSERT_EQ(ini.GetString("Keyword", "Keyword1"), "cat");
  {
    // Room for the previous file's size but not for the longer new one.
    FileSizeLimit full(kBefore.size());
    EXPECT_FALSE(ini.WriteString("Keyword", "Keyword2", "dog"));
    EXPECT_FALSE(ini.LastError().empty());
  }
  ExpectPreviousFile(ini);
  EXPECT_TRUE(Strays().empty());
  ASSERT_TRUE(ini.WriteString("Keyword", "Keyword2", "dog"));
}

TEST_F(ProfileFileFaultTest, AWriteKilledPartWayKeepsThePreviousFile) {
  const std::string longValue(5000, 'v');
  for (const KillCase& c : kKillCases) {
    SCOPED_TRACE(c.what);
    ProfileFile ini(IniPath());
    ASSERT_EQ(ini.GetString("Keyword", "Keyword1"), "cat");
    const int killedBy = KillDuring(
        c.point, [&] { ini.WriteString("Keyword", "Keyword2", longValue); }, kBefore.size() + 100);
    if (killedBy == -1) GTEST_SKIP() << "the child process cannot be set up here";
    ASSERT_EQ(killedBy, c.signal);

    ExpectPreviousFile(ini);
    // The temporary file may stay behind; it is hidden, so no listing shows it,
    // and the next write goes through beside it.
    const std::vector<std::string> strays = Strays();
    ASSERT_LE(strays.size(), 1u);
    for (const std::string& stray : strays) EXPECT_EQ(stray.front(), '.');
    EXPECT_TRUE(ListFiles(Folder() + "/", "*.*").names == std::vector<std::string>{"NARUDIC.INI"});
    ASSERT_TRUE(ini.WriteInt("Option", "Sort", 1));
    EXPECT_EQ(ProfileFile(IniPath()).GetInt("Option", "Sort", 0), 1);
    EXPECT_EQ(ProfileFile(IniPath()).GetString("Keyword", "Keyword1"), "cat");

    for (const std::string& stray : strays) std::filesystem::remove(Folder() + "/" + stray);
    m_dir.Write("WordProbe/NARUDIC.INI", kBefore);
  }
}

}  // namespace
