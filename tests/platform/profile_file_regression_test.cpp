// Inputs the fuzzers found, kept so that the faults stay fixed.
#include <gtest/gtest.h>

#include <string>

#include "platform/profile_file.h"
#include "support/temp_dir.h"

namespace {

// A section name that ends in a lead byte would make the closing bracket of its
// header the second byte of a character: the header could not be read back, so
// the value written under it would be lost while the write said it succeeded.
// Such a name is refused and the file stays as it was.
TEST(ProfileFileRegression, SectionNameEndingInALeadByteIsRefused) {
  TempDir dir;
  const std::string before = "[S]\nk=1\n";
  const std::string path = dir.Write("NARUDIC.INI", before);
  ProfileFile ini(path);
  const std::string refused[] = {
      "s\x9e\x4b\xef",  // the fuzzer's input: s, ゙K (0x9E4B), then the lead byte 0xEF
      "\x81",
      "NARU\x93\x64\x8e",  // NARU電 and the first byte of the next character
  };
  for (const std::string& section : refused) {
    EXPECT_FALSE(ini.WriteString(section, "k", "v")) << section;
    EXPECT_FALSE(ini.LastError().empty());
    EXPECT_EQ(TempDir::Read(path), before);
  }
  // A closing bracket as the second byte of a whole character is no bracket at
  // all, and a name ending in a whole character is stored as usual.
  const std::string stored[] = {"NARU\x93\x5d", "\x8e\xab\x8f\x91"};  // NARU and 0x935D; 辞書
  for (const std::string& section : stored) {
    ASSERT_TRUE(ini.WriteString(section, "k", "v")) << section;
    EXPECT_EQ(ProfileFile(path).GetString(section, "k"), "v") << section;
  }
}

}  // namespace
