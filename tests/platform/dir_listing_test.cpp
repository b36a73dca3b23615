#include "platform/dir_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct WildcardCase {
  std::string pattern;
  std::string name;
  bool matches;
};

TEST(MatchWildcard, FollowsTheOldPlatformsRules) {
  const std::vector<WildcardCase> cases = {
      {"*.*", "abc.txt", true},
      {"*.*", "abc", true},  // also names without a dot
      {"*.*", "", true},
      {"NARU5*.*", "naru5a.dic", true},  // letters ignore case
      {"NARU5*.*", "NARU5A", true},      // ".*" stands for no extension too
      {"NARU5*.*", "NARU4A.DIC", false},
      {"a.*", "a", true},
      {"a.*", "ab", false},
      {"*.DIC", "a.dic", true},
      {"*.DIC", "a.dicx", false},
      {"*.DIC", "a.dic.bak", false},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"?.txt", ".txt", false},
      // `?` is one character: 辞 is two bytes and one character; a star never
      // ends inside a character either (ャ's trail byte is 'a').
      {"?.txt", "\x8e\xab.txt", true},
      {"??.txt", "\x8e\xab.txt", false},
      {"?\x8f\x91.dic", "\x8e\xab\x8f\x91.dic", true},
      {"*a.txt", "\x83\x61.txt", false},
      {"*?.txt", "\x83\x61.txt", true},
      {"a?", "a\x83", true},  // a lead byte that ends the name is a character of its own
      {"NARU?.*", "NARU\x8e\xab", true},
      {"*", "", true},
      {"*", "anything", true},
      {"", "", true},
      {"", "a", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbYcZ", false},
      {"a*b*c", "abcbc", true},
      {"*a", "bba", true},
      {"*a*", "xyz", false},
      {"***", "x", true},
      {"\x83\x41", "\x83\x61", false},  // ア is not ャ: trail bytes never fold
      {"A\x83\x41z", "a\x83\x41Z", true},
      {"*\x8f\x91.DIC", "\x8e\xab\x8f\x91.dic", true},  // *書.DIC against 辞書.dic
  };
  for (const WildcardCase& c : cases) {
    EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
  }
}

TEST(MatchWildcard, LongNamesStayCheap) {
  // Many stars against a long name that fails at its very end.
  const std::string name(4000, 'a');
  EXPECT_FALSE(MatchWildcard("*a*a*a*a*a*a*a*a*b", name));
  EXPECT_TRUE(MatchWildcard("*a*a*a*a*a*a*a*a*", name));
}

TEST(NativePath, ConvertsAndKeepsUnconvertibleBytes) {
  EXPECT_EQ(NativePath("/dic/\x8e\xab\x8f\x91/a.txt"), "/dic/辞書/a.txt");
  EXPECT_EQ(NativePath("/x/\x80y\x85\x40"), "/x/\x80y\x85\x40");
  EXPECT_EQ(NativePath("C:\\"), "C:\\");
}

class DirListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.dic", "A.dic", "a.txt", ".hidden.dic", "辞書.dic", "～.dic",
                             "〜.dic", "é.dic", "caf\xe9.dic", "sub/inner.dic", "sub/x.txt"}) {
      m_dir.Write(name, name);
    }
    const std::string p = m_dir.Path();
    fs::create_directories(p + "dir.dic");
    ASSERT_EQ(mkfifo((p + "fifo.dic").c_str(), 0600), 0);
    fs::create_symlink(p + "b.dic", p + "link.dic");
    fs::create_symlink(p + "missing", p + "dangling.dic");
    fs::create_symlink(p + "loop2.dic", p + "loop1.dic");
    fs::create_symlink(p + "loop1.dic", p + "loop2.dic");
    fs::create_symlink(p + "sub", p + "dirlink.dic");
  }

  TempDir m_dir;
};

TEST_F(DirListingTest, ListsMatchingRegularFilesInByteOrder) {
  const DirListing listing = ListFiles(m_dir.Path(), "*.DIC");
  EXPECT_TRUE(listing.ok);
  // Hidden, directories, FIFO, dangling and looping links, the link to a
  // directory and names without a code page 932 form (é, a Latin-1 byte, and
  // U+301C, whose code page 932 code leads back to U+FF5E) are left out.
  const std::vector<std::string> expected = {
      "A.dic",
      "b.dic",
      "link.dic",
      "\x81\x60.dic",          // ～.dic
      "\x8e\xab\x8f\x91.dic",  // 辞書.dic
  };
  EXPECT_EQ(listing.names, expected);
  // Every listed path opens the file it names.
  for (const std::string& name : listing.names) {
    TextModeReader reader;
    EXPECT_TRUE(reader.Open(m_dir.Path() + name)) << name;
  }
}

TEST_F(DirListingTest, AQuestionMarkTakesOneCharacterOfAListedName) {
  // 辞書 is two characters of two bytes each; ～ one.
  EXPECT_EQ(ListFiles(m_dir.Path(), "??.dic").names,
            (std::vector<std::string>{"\x8e\xab\x8f\x91.dic"}));
  EXPECT_EQ(ListFiles(m_dir.Path(), "?.dic").names,
            (std::vector<std::string>{"A.dic", "b.dic", "\x81\x60.dic"}));
}

TEST_F(DirListingTest, MissingOrUnlistableDirectories) {
  const std::vector<std::string> nothing = {m_dir.Path() + "nowhere/", m_dir.Path() + "a.txt/",
                                            m_dir.Path() + "dangling.dic/"};
  for (const std::string& dir : nothing) {
    const DirListing listing = ListFiles(dir, "*.*");
    EXPECT_TRUE(listing.ok) << dir;
    EXPECT_TRUE(listing.names.empty()) << dir;
  }
  EXPECT_TRUE(ListFiles(m_dir.Path(), "").names.empty());
  EXPECT_TRUE(ListFiles(m_dir.Path(), "*.none").ok);
  // A loop of links cannot be set up as a listing at all.
  EXPECT_FALSE(ListFiles(m_dir.Path() + "loop1.dic/", "*.*").ok);
  EXPECT_FALSE(ListDirectories(m_dir.Path() + "loop1.dic/").ok);
}

TEST_F(DirListingTest, PatternWithAFolderNamesItsFilesFromTheDirectoryText) {
  const DirListing listing = ListFiles(m_dir.Path(), "sub/*.*");
  EXPECT_EQ(listing.names, (std::vector<std::string>{"sub/inner.dic", "sub/x.txt"}));
  EXPECT_EQ(ListFiles("", m_dir.Path() + "sub/*.txt").names,
            std::vector<std::string>{m_dir.Path() + "sub/x.txt"});
}

TEST_F(DirListingTest, EmptyDirectoryTextListsTheCurrentDirectory) {
  const fs::path old = fs::current_path();
  fs::current_path(m_dir.Path() + "sub");
  const DirListing listing = ListFiles("", "*.*");
  fs::current_path(old);
  EXPECT_EQ(listing.names, (std::vector<std::string>{"inner.dic", "x.txt"}));
}

TEST_F(DirListingTest, ListsSubdirectoriesWithoutHiddenOnes) {
  fs::create_directories(m_dir.Path() + ".git");
  fs::create_directories(m_dir.Path() + "\xe5\xad\x97");  // 字
  const DirListing listing = ListDirectories(m_dir.Path());
  EXPECT_TRUE(listing.ok);
  EXPECT_EQ(listing.names,
            (std::vector<std::string>{"dir.dic", "dirlink.dic", "sub", "\x8e\x9a"}));  // 字
  EXPECT_TRUE(ListDirectories(m_dir.Path() + "nowhere/").names.empty());
}

}  // namespace

TEST(DirListingPumpTest, ALargeFolderTakesEventsWhileItsNamesAreSorted) {
  // Names written in an order that is not byte order, with a double-byte one:
  // the listing with a pump is the same as without. 12,288 names take three
  // pumps to read, and their sort makes well over 100,000 comparisons, which
  // take events too.
  TempDir dir;
  const size_t count = 3 * kNamesPerPump;
  for (size_t i = 0; i < count; ++i) {
    dir.Write(std::to_string((i * 7919) % count) + (i % 2 ? ".DIC" : ".dic"), "");
  }
  dir.Write("辞書.dic", "");  // listed as its code page 932 name
  size_t pumps = 0;
  const DirListing quiet = ListFiles(dir.Path(), "*.dic");
  const DirListing pumped = ListFiles(dir.Path(), "*.dic", [&pumps] { ++pumps; });
  ASSERT_EQ(quiet.names.size(), count + 1);
  EXPECT_TRUE(std::is_sorted(quiet.names.begin(), quiet.names.end()));
  EXPECT_EQ(pumped.names, quiet.names);
  EXPECT_GE(pumps, count / kNamesPerPump + 100'000 / kComparisonsPerPump);
}
