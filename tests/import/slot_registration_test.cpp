/*
 * Checks how an imported dictionary is entered into the settings file. RegistrationLines turns an
 * import report and a slot into section, key and value lines, FormatSettingLines shows them as
 * text, and WriteRegistration stores them through a ProfileFile. The main slot gets a Quick table
 * with one file per letter in addition to the folder and file name that other slots get.
 */
#include "import/slot_registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings_names.h"
#include "support/temp_dir.h"

namespace {

// A report as a split import gives it, built by hand so that no import has to run: 26 letter
// files, then two with letter 0.
ImportReport SplitReport(const std::string& folder) {
  ImportReport r;
  r.folder = folder;
  r.pattern = "EDICT-*.DIC";
  for (char c = 'A'; c <= 'Z'; ++c) r.files.push_back({std::string("EDICT-") + c + ".DIC", c, 1});
  r.files.push_back({"EDICT-JA.DIC", 0, 1});
  r.files.push_back({"EDICT-ETC.DIC", 0, 1});
  return r;
}

TEST(SlotRegistration, KnowsTheSearchedSlotsByName) {
  EXPECT_EQ(SlotSectionByName("main"), kSlotMain);
  EXPECT_EQ(SlotSectionByName("supplement"), kSlotSupplement);
  EXPECT_EQ(SlotSectionByName("technical"), kSlotTechnical);
  EXPECT_EQ(SlotSectionByName("abbreviations"), kSlotAbbreviations);
  EXPECT_EQ(SlotSectionByName("names"), kSlotProperNames);
  EXPECT_EQ(SlotSectionByName("corpus"), kSlotCorpus);
  EXPECT_EQ(SlotSectionByName("other"), kSlotOther);
  // An unknown name gives no section at all, and names are matched with their case.
  EXPECT_FALSE(SlotSectionByName("spare1"));
  EXPECT_FALSE(SlotSectionByName("Main"));
}

TEST(SlotRegistration, TheMainSlotGetsTheQuickTable) {
  const auto lines = RegistrationLines(kSlotMain, SplitReport("/dict/"));
  ASSERT_TRUE(lines);
  // Dir, Filename and the 26 letters. The JA and ETC files get no line of their own; the pattern
  // in Filename covers them.
  ASSERT_EQ(lines->size(), 28U);
  EXPECT_EQ((*lines)[0].section, kSlotMain);
  EXPECT_EQ((*lines)[0].key, "Dir");
  EXPECT_EQ((*lines)[0].value, "/dict/");
  EXPECT_EQ((*lines)[1].key, "Filename");
  EXPECT_EQ((*lines)[1].value, "EDICT-*.DIC");
  EXPECT_EQ((*lines)[2].section, "Quick");
  EXPECT_EQ((*lines)[2].key, "A");
  EXPECT_EQ((*lines)[2].value, "EDICT-A.DIC");
  EXPECT_EQ((*lines)[27].key, "Z");
  EXPECT_EQ((*lines)[27].value, "EDICT-Z.DIC");
  const std::string text = FormatSettingLines(*lines);
  // A section heading is written once for the lines that follow it, not for each line.
  EXPECT_TRUE(text.starts_with(
      "[NARU電子辞書]\nDir=/dict/\nFilename=EDICT-*.DIC\n[Quick]\nA=EDICT-A.DIC\n"))
      << text;
  EXPECT_TRUE(text.ends_with("\nZ=EDICT-Z.DIC\n")) << text;
}

TEST(SlotRegistration, OneFileServesEveryLetterAndOtherSlotsGetNoQuickTable) {
  ImportReport one;
  one.folder = "/dict/";
  one.pattern = "ALL.DIC";
  one.files.push_back({"ALL.DIC", 0, 5});
  const auto main = RegistrationLines(kSlotMain, one);
  ASSERT_TRUE(main);
  // As many lines as for a split import: with a single file each letter points to that same file.
  ASSERT_EQ(main->size(), 28U);
  EXPECT_EQ((*main)[1].value, "ALL.DIC");
  // Index 2 is A, so index 14 is M, a letter from the middle of the table.
  EXPECT_EQ((*main)[14].value, "ALL.DIC");

  const auto corpus = RegistrationLines(kSlotCorpus, SplitReport("/dict/"));
  ASSERT_TRUE(corpus);
  EXPECT_EQ(corpus->size(), 2U);
}

TEST(SlotRegistration, ARelativeFolderIsMadeAbsolute) {
  // An empty folder means the output went to the current directory. The stored value must be
  // absolute, or it would depend on where a later program is started.
  const auto lines = RegistrationLines(kSlotCorpus, SplitReport(""));
  ASSERT_TRUE(lines);
  EXPECT_TRUE((*lines)[0].value.starts_with("/"));
  EXPECT_TRUE((*lines)[0].value.ends_with("/"));
  // A folder without a Shift-JIS form cannot be stored.
  EXPECT_FALSE(RegistrationLines(kSlotMain, SplitReport("/d\xC3\xB8/")));
}

TEST(SlotRegistration, WritesOnceAndKeepsTheUsersOtherLines) {
  TempDir dir;
  // The Quick section already has a key to be replaced, A, and one the registration does not
  // write, 0.
  const std::string path = dir.Write("NARUDIC.INI",
                                     "; my settings\r\n[Options]\r\nMode=1\r\n[Quick]\r\n"
                                     "A=OLD-A.DIC\r\n0=DIGITS.DIC\r\n");
  ProfileFile settings(path);
  std::string error;
  const auto lines = RegistrationLines(kSlotMain, SplitReport("/dict/"));
  ASSERT_TRUE(lines);
  ASSERT_TRUE(WriteRegistration(settings, *lines, &error)) << error;
  // Read through a second object, so that the checks do not rest on what the first one still
  // holds.
  ProfileFile reread(path);
  EXPECT_EQ(reread.GetString(kSlotMain, "Dir"), "/dict/");
  EXPECT_EQ(reread.GetString(kSlotMain, "Filename"), "EDICT-*.DIC");
  EXPECT_EQ(reread.GetString("Quick", "A"), "EDICT-A.DIC");
  // Lines are set key by key; replacing the whole section would lose this one.
  EXPECT_EQ(reread.GetString("Quick", "0"), "DIGITS.DIC");
  EXPECT_EQ(reread.GetInt("Options", "Mode", 0), 1);
  // The user's comment, the order and the line ends in front of the changed section stay byte for
  // byte.
  EXPECT_TRUE(TempDir::Read(path).starts_with("; my settings\r\n[Options]\r\nMode=1\r\n"));

  // A settings path below a plain file cannot be written, not even by root.
  const std::string plain = dir.Write("plain", "x");
  ProfileFile unwritable(plain + "/NARUDIC.INI");
  EXPECT_FALSE(WriteRegistration(unwritable, *lines, &error));
  // Only the beginning is compared, as the system's own reason follows the path.
  EXPECT_TRUE(error.starts_with("cannot write " + plain + "/NARUDIC.INI: ")) << error;
}

}  // namespace
