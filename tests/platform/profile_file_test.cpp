#include "platform/profile_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/write_faults.h"

namespace {

constexpr char kLockFile[] = ".NARUDIC.INI.lock";

using namespace std::string_literals;

constexpr std::string_view kMain = "NARU\x93\x64\x8e\x71\x8e\xab\x8f\x91";  // NARU電子辞書
constexpr std::string_view kSpare1 = "\x97\x5c\x94\xf5\x31";                // 予備1

class ProfileFileTest : public ::testing::Test {
 protected:
  std::string IniPath() const { return m_dir.Path() + "WordProbe/NARUDIC.INI"; }
  std::string Existing(std::string_view bytes) const {
    return m_dir.Write("WordProbe/NARUDIC.INI", bytes);
  }
  std::string Contents() const { return TempDir::Read(IniPath()); }
  // Names in the folder other than the settings file (left-over temporary files);
  // the writers' lock file belongs beside it and stays.
  std::vector<std::string> Strays() const {
    std::vector<std::string> strays;
    for (const auto& e : std::filesystem::directory_iterator(m_dir.Path() + "WordProbe")) {
      if (e.path().filename() != "NARUDIC.INI" && e.path().filename() != kLockFile)
        strays.push_back(e.path().filename());
    }
    return strays;
  }

  TempDir m_dir;
};

TEST_F(ProfileFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesItWithLf) {
  ProfileFile ini(IniPath());
  EXPECT_EQ(ini.GetInt("Option", "KW1Word", 7), 7);
  EXPECT_EQ(ini.GetString("Keyword", "Keyword1", "none"), "none");
  EXPECT_EQ(ini.GetString("Keyword", "Keyword1"), "");
  EXPECT_FALSE(ini.HasKey("Keyword", "Keyword1"));
  EXPECT_TRUE(ini.Keys("Keyword").empty());

  ASSERT_TRUE(ini.WriteInt("Option", "KW1Word", 1)) << ini.LastError();
  ASSERT_TRUE(ini.WriteString("Option", "Sort", "0"));
  ASSERT_TRUE(ini.WriteString("Keyword", "Keyword1", "cat"));
  EXPECT_TRUE(ini.LastError().empty());
  EXPECT_EQ(Contents(), "[Option]\nKW1Word=1\nSort=0\n\n[Keyword]\nKeyword1=cat\n");
  EXPECT_TRUE(Strays().empty());
}

TEST_F(ProfileFileTest, ValuesRoundTrip) {
  ProfileFile ini(IniPath());
  const std::vector<std::string> texts = {
      "",
      "abc",
      "\x8e\xab\x8f\x91",  // 辞書
      "a=b=c",
      "; not a comment",
      "[not a section]",
      "C:\\DIC\\",
      "\x97\x5c",  // 予, ending in the trail byte 0x5C
      "dog|cat|",
      std::string(ProfileFile::kMaxValueBytes, 'x'),
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(ini.WriteString("Text", "K" + std::to_string(i), texts[i]));
  }
  const std::vector<int> numbers = {0, 1, -1, 32767, -32768, INT_MAX, INT_MIN};
  for (size_t i = 0; i < numbers.size(); ++i) {
    ASSERT_TRUE(ini.WriteInt("Numbers", "N" + std::to_string(i), numbers[i]));
  }
  ProfileFile fresh(IniPath());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(fresh.GetString("Text", "K" + std::to_string(i), "absent"), texts[i]) << i;
  }
  for (size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(fresh.GetInt("Numbers", "N" + std::to_string(i), 99), numbers[i]) << i;
  }
  // An empty value is present: "" and 0, not the defaults.
  EXPECT_TRUE(fresh.HasKey("Text", "K0"));
  EXPECT_EQ(fresh.GetInt("Text", "K0", 5), 0);
}

TEST_F(ProfileFileTest, StringsReadBackCutAt259BytesEvenInsideACharacter) {
  ProfileFile ini(IniPath());
  std::string words;
  for (int i = 0; i < 150; ++i) words += "\x8e\xab";  // 辞 150 times: 300 bytes
  ASSERT_TRUE(ini.WriteString("WordGroup", "long", words));
  const std::string read = ini.GetString("WordGroup", "long");
  EXPECT_EQ(read, words.substr(0, 259));
  EXPECT_EQ(read.back(), '\x8e');  // the lead byte of the 130th character
  // The file keeps the whole value.
  EXPECT_NE(Contents().find(words), std::string::npos);
}

TEST_F(ProfileFileTest, NamesCompareIgnoringAsciiCaseOnly) {
  ProfileFile ini(IniPath());
  ASSERT_TRUE(ini.WriteString("Option", "KW1Word", "1"));
  ASSERT_TRUE(ini.WriteString("OPTION", "kw1word", "2"));  // the same key
  EXPECT_EQ(ini.GetString("option", "Kw1Word"), "2");
  EXPECT_EQ(ini.Keys("Option"), std::vector<std::string>{"KW1Word"});

  ASSERT_TRUE(ini.WriteString(kMain, "Dir", "/dic/"));
  EXPECT_EQ(ini.GetString("naru\x93\x64\x8e\x71\x8e\xab\x8f\x91", "DIR"), "/dic/");
  ASSERT_TRUE(ini.WriteString(kSpare1, "Filename", "*.*"));
  EXPECT_EQ(ini.GetString(kSpare1, "filename"), "*.*");

  // ア (0x8341) and ャ (0x8361) differ only in a trail byte that looks like a letter.
  ASSERT_TRUE(ini.WriteString("\x83\x41", "k", "a"));
  ASSERT_TRUE(ini.WriteString("\x83\x61", "k", "ya"));
  EXPECT_EQ(ini.GetString("\x83\x41", "k"), "a");
  EXPECT_EQ(ini.GetString("\x83\x61", "k"), "ya");
  ASSERT_TRUE(ini.WriteString("WordGroup", "\x83\x41", "1"));
  EXPECT_FALSE(ini.HasKey("WordGroup", "\x83\x61"));

  // ゾ (0x835D) has the trail byte ']' and ー (0x815B) the trail byte '['.
  ASSERT_TRUE(ini.WriteString("\x83\x5d\x81\x5b", "\x81\x5bkey", "v"));
  EXPECT_EQ(ProfileFile(IniPath()).GetString("\x83\x5d\x81\x5b", "\x81\x5bKEY"), "v");
}

TEST_F(ProfileFileTest, WritesKeepEveryOtherLineAndCrLfLineEnds) {
  Existing(
      "; settings\r\n"
      "stray=before any section\r\n"
      "\r\n"
      "[Option]\r\n"
      "  KW1Word = 1  \r\n"
      "junk line without equals\r\n"
      "Sort=0\r\n"
      "\r\n"
      "\r\n"
      "; about the slot\r\n"
      "[\x97\x5c\x94\xf5\x31]\r\n"  // [予備1]
      "Dir=C:\\DIC\\\r\n"
      "Filename=NARU5*.*");
  ProfileFile ini(IniPath());
  EXPECT_EQ(ini.GetInt("Option", "KW1Word", 9), 1);
  EXPECT_EQ(ini.GetString(kSpare1, "Dir"), "C:\\DIC\\");
  EXPECT_EQ(ini.GetString(kSpare1, "Filename"), "NARU5*.*");
  EXPECT_FALSE(ini.HasKey("Option", "stray"));
  EXPECT_EQ(ini.Keys("Option"), (std::vector<std::string>{"KW1Word", "Sort"}));

  ASSERT_TRUE(ini.WriteString("option", "kw1word", "0"));
  ASSERT_TRUE(ini.WriteString("Option", "Entry", "1"));
  ASSERT_TRUE(ini.WriteString(kSpare1, "Filename", "*.DIC"));
  ASSERT_TRUE(ini.WriteString(kSpare1, "Extra", "x"));
  ASSERT_TRUE(ini.WriteString("Keyword", "Keyword1", "dog"));
  EXPECT_EQ(Contents(),
            "; settings\r\n"
            "stray=before any section\r\n"
            "\r\n"
            "[Option]\r\n"
            "KW1Word=0\r\n"
            "junk line without equals\r\n"
            "Sort=0\r\n"
            "Entry=1\r\n"
            "\r\n"
            "\r\n"
            "; about the slot\r\n"
            "[\x97\x5c\x94\xf5\x31]\r\n"
            "Dir=C:\\DIC\\\r\n"
            "Filename=*.DIC\r\n"
            "Extra=x\r\n"
            "\r\n"
            "[Keyword]\r\n"
            "Keyword1=dog\r\n");
}

TEST_F(ProfileFileTest, LfFileStaysLfAndALastLineWithoutLineEndGetsOne) {
  Existing("[A]\nx=1");
  ProfileFile ini(IniPath());
  ASSERT_TRUE(ini.WriteString("A", "y", "2"));
  EXPECT_EQ(Contents(), "[A]\nx=1\ny=2\n");
  Existing("[A]\nx=1");
  ASSERT_TRUE(ini.WriteString("A", "x", "3"));
  EXPECT_EQ(Contents(), "[A]\nx=3");
}

TEST_F(ProfileFileTest, IntegersParseLeadingDigits) {
  Existing(
      "[N]\n"
      "a= 12\n"
      "b=+7\n"
      "c=-3x\n"
      "d=abc\n"
      "e=\n"
      "f=99999999999\n"
      "g=-99999999999\n"
      "h=1 2\n"
      "i=0x10\n"
      "j=- 4\n");
  ProfileFile ini(IniPath());
  const std::vector<std::pair<std::string, int>> expected = {
      {"a", 12},      {"b", 7},       {"c", -3}, {"d", 0}, {"e", 0},
      {"f", INT_MAX}, {"g", INT_MIN}, {"h", 1},  {"i", 0}, {"j", 0},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(ini.GetInt("N", key, 55), value) << key;
  EXPECT_EQ(ini.GetInt("N", "missing", 55), 55);
}

TEST_F(ProfileFileTest, FirstOfRepeatedSectionsAndKeysIsReadAndWritten) {
  Existing(
      "[S]\n"
      "k=first\n"
      "K=second\n"
      "other=1\n"
      "[s]\n"
      "k=third\n"
      "late=1\n");
  ProfileFile ini(IniPath());
  EXPECT_EQ(ini.GetString("S", "k"), "first");
  EXPECT_FALSE(ini.HasKey("S", "late"));
  EXPECT_EQ(ini.Keys("S"), (std::vector<std::string>{"k", "other"}));
  ASSERT_TRUE(ini.WriteString("S", "K", "new"));
  EXPECT_EQ(Contents(), "[S]\nk=new\nK=second\nother=1\n[s]\nk=third\nlate=1\n");
}

TEST_F(ProfileFileTest, ASectionReadAtOnceGivesWhatEachLookupGives) {
  using KV = ProfileFile::KeyValue;
  const std::string longValue = std::string(299, 'x') + "\x8e\xab";  // ... 辞: 301 bytes
  Existing(
      "[Other]\n"
      "a=elsewhere\n"
      "[WordGroupNames]\n"
      "  Name = b|a| \r\n"
      "; a comment\n"
      "not a key line\n"
      "NAME=repeated\n"
      "Name1=" +
      longValue +
      "\n"
      "\x83\x41=katakana a\n"  // ア
      "\x83\x61=katakana ya\n"  // ャ: differs from ア only in a trail byte that looks like a letter
      "zero=before" +
      std::string("\0", 1) +
      "after\n"
      "empty=\n"
      "[wordgroupnames]\n"
      "late=1\n"
      "[Third]\n"
      "t=1\n");
  ProfileFile ini(IniPath());
  const std::vector<KV> expected = {
      {"Name", "b|a|"},           {"Name1", longValue.substr(0, 259)},
      {"\x83\x41", "katakana a"}, {"\x83\x61", "katakana ya"},
      {"zero", "before"},         {"empty", ""},
  };
  for (const std::string_view name : {"WordGroupNames", "WORDGROUPNAMES", " wordGroupNames "}) {
    EXPECT_EQ(ini.Section(name), expected) << name;
  }
  for (const KV& entry : ini.Section("WordGroupNames")) {
    EXPECT_EQ(entry.value, ini.GetString("WordGroupNames", entry.key)) << entry.key;
  }
  EXPECT_TRUE(ini.Section("Missing").empty());
  EXPECT_TRUE(ini.Section("\x83\x61").empty());

  // The cache rule holds for it as for a lookup.
  ProfileFile reader(IniPath());
  EXPECT_EQ(reader.Section("Third"), (std::vector<KV>{{"t", "1"}}));
  ASSERT_TRUE(ini.WriteString("Third", "u", "2"));
  EXPECT_EQ(reader.Section("Third"), (std::vector<KV>{{"t", "1"}, {"u", "2"}}));
}

TEST_F(ProfileFileTest, ValueIsCutAtItsFirstLineBreakOrZeroByte) {
  ProfileFile ini(IniPath());
  ASSERT_TRUE(ini.WriteString("S", "a", "one\r\n[Evil]\r\nx=1"));
  ASSERT_TRUE(ini.WriteString("S", "b", "two\nthree"));
  ASSERT_TRUE(ini.WriteString("S", "c", "four\0five"s));
  EXPECT_EQ(Contents(), "[S]\na=one\nb=two\nc=four\n");
  EXPECT_FALSE(ini.HasKey("Evil", "x"));
}

TEST_F(ProfileFileTest, NamesThatCouldNotBeReadBackAreRefused) {
  Existing("[S]\nk=1\n");
  ProfileFile ini(IniPath());
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"S", ""},      {"S", "a=b"}, {"S", ";c"},     {"S", "[x"},    {"S", "a\nb"},
      {"S", "a\0b"s}, {"a]b", "k"}, {"a\r\nb", "k"}, {"x\0y"s, "k"},
  };
  for (const auto& [section, key] : refused) {
    EXPECT_FALSE(ini.WriteString(section, key, "v")) << section << "/" << key;
    EXPECT_FALSE(ini.LastError().empty());
  }
  EXPECT_EQ(Contents(), "[S]\nk=1\n");
  // A success clears the error.
  ASSERT_TRUE(ini.WriteString("S", "k", "2"));
  EXPECT_TRUE(ini.LastError().empty());
}

TEST_F(ProfileFileTest, BatchWritesAllKeysOrNone) {
  Existing("; kept\n[Keyword]\nKeyword1=old\n");
  ProfileFile ini(IniPath());
  const ProfileFile::Entry batch[] = {
      {"Keyword", "Keyword1", "cat"}, {"Options", "TagForm", "1"}, {"keyword", "Keyword2", ""}};
  ASSERT_TRUE(ini.WriteStrings(batch)) << ini.LastError();
  EXPECT_EQ(Contents(), "; kept\n[Keyword]\nKeyword1=cat\nKeyword2=\n\n[Options]\nTagForm=1\n");

  // One name that could not be read back refuses the whole batch.
  const ProfileFile::Entry refused[] = {{"Keyword", "Keyword1", "dog"}, {"S", "a=b", "v"}};
  EXPECT_FALSE(ini.WriteStrings(refused));
  EXPECT_FALSE(ini.LastError().empty());
  EXPECT_EQ(ini.GetString("Keyword", "Keyword1"), "cat");
  EXPECT_EQ(Contents(), "; kept\n[Keyword]\nKeyword1=cat\nKeyword2=\n\n[Options]\nTagForm=1\n");
}

TEST_F(ProfileFileTest, AnotherObjectSeesEveryWriteAtOnce) {
  ProfileFile writer(IniPath());
  ProfileFile reader(IniPath());
  EXPECT_EQ(reader.GetInt("S", "v", -1), -1);
  // Same-size values in quick succession: file times may not move between them and
  // the inode numbers of replaced files may come back.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(writer.WriteInt("S", "v", i % 10));
    ASSERT_EQ(reader.GetInt("S", "v", -1), i % 10) << i;
  }
  // A write in place by some other program, keeping the size, at least one tick
  // of the file clock later (a rewrite within the very tick of the version read
  // is the one change the cache cannot see; the kernel may stamp both alike).
  const std::string path = Existing("[S]\nv=7\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  EXPECT_EQ(reader.GetInt("S", "v", -1), 7);
  ASSERT_TRUE(std::filesystem::remove(IniPath()));
  EXPECT_EQ(reader.GetInt("S", "v", -1), -1);
}

// Rewrites a file in place with same-size bytes and gives it back the time it had,
// so that device, inode, size and time all stay as they were.
void RewriteKeepingSizeAndTime(const std::string& path, const std::string& bytes) {
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  ASSERT_EQ(static_cast<size_t>(st.st_size), bytes.size());
  FILE* f = fopen(path.c_str(), "r+");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void SetTime(const std::string& path, timespec mtime) {
  const timespec times[2] = {mtime, mtime};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(ProfileFileTest, CacheIsReadAgainExactlyWhenTheFilesIdentityChanges) {
  // However young, old or far ahead of the clock the file's time: while device,
  // inode, size and time stay, the cache is used (the file read at every lookup
  // made index searches many times slower); any change of one of them is seen.
  const time_t now = time(nullptr);
  for (const time_t when : {now, now - 100, now + 1000, time_t{4102444800}}) {  // 2100
    SCOPED_TRACE(when);
    const std::string path = Existing("[S]\nv=1\n");
    SetTime(path, {when, 500});
    ProfileFile reader(path);
    EXPECT_EQ(reader.GetInt("S", "v", -1), 1);
    RewriteKeepingSizeAndTime(path, "[S]\nv=2\n");
    EXPECT_EQ(reader.GetInt("S", "v", -1), 1);

    SetTime(path, {when, 501});  // one nanosecond
    EXPECT_EQ(reader.GetInt("S", "v", -1), 2);

    Existing("[S]\nv=33\n");  // another size, the same time
    SetTime(path, {when, 501});
    EXPECT_EQ(reader.GetInt("S", "v", -1), 33);

    // Another file of the same size and time put in its place.
    const std::string other = m_dir.Write("WordProbe/other", "[S]\nv=44\n");
    SetTime(other, {when, 501});
    ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
    EXPECT_EQ(reader.GetInt("S", "v", -1), 44);
  }
}

TEST_F(ProfileFileTest, AWriteNeverGivesTheFileTheTimeOfTheVersionItReplaces) {
  // Were the clock not to move on between two writes, and the second file to get
  // the first one's inode number back, a reader could not tell them apart.
  const time_t now = time(nullptr);
  struct Case {
    timespec previous;
    bool later;  // the new file's time comes after it
  };
  const Case cases[] = {
      {{now + 1, 0}, true},              // just ahead of the clock, as one tick may be
      {{now - 100, 0}, true},            // the clock has moved on anyway
      {{time_t{4102444800}, 0}, false},  // far ahead (2100): the clock's own time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previous.tv_sec);
    const std::string path = Existing("[S]\nk=1\n");
    SetTime(path, c.previous);
    ProfileFile ini(path);
    ASSERT_TRUE(ini.WriteString("S", "k", "2"));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    const bool later = st.st_mtim.tv_sec > c.previous.tv_sec ||
                       (st.st_mtim.tv_sec == c.previous.tv_sec && st.st_mtim.tv_nsec > 0);
    EXPECT_EQ(later, c.later);
    EXPECT_LE(st.st_mtim.tv_sec, std::max(now + 2, c.previous.tv_sec + 1));
  }
}

TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFileAndSaysWhy) {
  const std::string before = "; keep me\r\n[S]\r\nk=old\r\n";
  Existing(before);
  ProfileFile ini(IniPath());
  {
    FileSizeLimit limit(before.size() + 8);
    EXPECT_FALSE(ini.WriteString("S", "k", std::string(100, 'n')));
  }
  EXPECT_FALSE(ini.LastError().empty());
  EXPECT_EQ(Contents(), before);
  EXPECT_TRUE(Strays().empty());
  EXPECT_EQ(ini.GetString("S", "k"), "old");
  ASSERT_TRUE(ini.WriteString("S", "k", "new"));
  EXPECT_EQ(ini.GetString("S", "k"), "new");
}

TEST_F(ProfileFileTest, WriteFailsWhenTheFolderCannotExist) {
  m_dir.Write("plain", "a regular file where the folder should be");
  ProfileFile ini(m_dir.Path() + "plain/WordProbe/NARUDIC.INI");
  EXPECT_EQ(ini.GetInt("S", "k", 3), 3);
  EXPECT_FALSE(ini.WriteInt("S", "k", 1));
  EXPECT_FALSE(ini.LastError().empty());
  EXPECT_EQ(TempDir::Read(m_dir.Path() + "plain"), "a regular file where the folder should be");
}

TEST_F(ProfileFileTest, UnreadableOrOversizedFileIsNeverReplaced) {
  // A directory in the file's place.
  ASSERT_TRUE(std::filesystem::create_directories(IniPath()));
  ProfileFile ini(IniPath());
  EXPECT_EQ(ini.GetString("S", "k", "def"), "def");
  EXPECT_FALSE(ini.WriteString("S", "k", "v"));
  EXPECT_FALSE(ini.LastError().empty());
  EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
  ASSERT_TRUE(std::filesystem::remove(IniPath()));

  std::string huge = "[S]\nk=v\n";
  huge.resize(ProfileFile::kMaxFileBytes + 1, 'z');
  Existing(huge);
  EXPECT_EQ(ini.GetString("S", "k", "def"), "def");
  EXPECT_FALSE(ini.WriteString("S", "k", "w"));
  EXPECT_EQ(std::filesystem::file_size(IniPath()), huge.size());
}

TEST_F(ProfileFileTest, NoWriteTakesTheFileBeyondTheReadLimitAndALargerFileIsReported) {
  // A file that a write of "k=v" fills to the limit exactly.
  const size_t limit = ProfileFile::kMaxFileBytes;
  std::string text = "[S]\npad=";
  text.append(limit - text.size() - 1 - std::string("k=v\n").size(), 'p').append("\n");
  Existing(text);
  ProfileFile ini(IniPath());
  EXPECT_FALSE(ini.IsOverLimit());
  struct Case {
    std::vector<ProfileFile::Entry> entries;
    bool stored;
  };
  const Case cases[] = {
      {{{"S", "k", "v"}}, true},                   // exactly the limit
      {{{"S", "k", "vv"}}, false},                 // one byte more
      {{{"S", "k", ""}, {"S", "k2", ""}}, false},  // a batch, as a whole
      {{{"S", "k", ""}}, true},
  };
  std::string expected = text + "k=v\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.back().value);
    EXPECT_EQ(ini.WriteStrings(c.entries), c.stored);
    if (c.stored) {
      expected = text + "k=" + std::string(c.entries[0].value) + "\n";
    } else {
      EXPECT_NE(ini.LastError().find("16 MiB"), std::string::npos) << ini.LastError();
    }
    EXPECT_EQ(Contents(), expected);
    EXPECT_FALSE(ini.IsOverLimit());
  }

  // Grown beyond the limit by another program: said so, read as absent, kept.
  const std::string grown = expected + "x=1\n";
  Existing(grown);
  EXPECT_TRUE(ini.IsOverLimit());
  EXPECT_EQ(ini.GetString("S", "k", "def"), "def");
  EXPECT_FALSE(ini.WriteString("T", "k", "v"));
  EXPECT_NE(ini.LastError().find("16 MiB"), std::string::npos) << ini.LastError();
  EXPECT_EQ(Contents(), grown);
  ASSERT_TRUE(std::filesystem::remove(IniPath()));
  EXPECT_FALSE(ini.IsOverLimit());
}

TEST_F(ProfileFileTest, GarbledFilesDoNotBreakReadsOrWrites) {
  std::string binary;
  uint32_t state = 99;
  for (int i = 0; i < 100000; ++i) {
    state = state * 1103515245 + 12345;
    binary += static_cast<char>(state >> 16);
  }
  const std::vector<std::string> garbage = {
      binary,
      "no sections at all\nk=v\n",
      "[unclosed\nk=v\n",
      "=\n==\n[]\n=value\n",
      "[S]\nk=a\0b\n"s,  // a zero byte ends the value
      "[S\0T]\nk\0=v\n"s,
      "[S]\nk=" + std::string(1 << 20, 'L'),  // one huge line
      "\r\r\r\n\n\r",
  };
  for (size_t i = 0; i < garbage.size(); ++i) {
    Existing(garbage[i]);
    ProfileFile ini(IniPath());
    ini.GetString("S", "k");
    ini.GetInt("S", "k", 0);
    ini.Keys("S");
    ASSERT_TRUE(ini.WriteString("Written", "key", "value")) << i;
    EXPECT_EQ(ini.GetString("Written", "key"), "value") << i;
    EXPECT_EQ(Contents().compare(0, garbage[i].size(), garbage[i]), 0) << i;
  }
  Existing("[S]\nk=a\0b\n"s);
  EXPECT_EQ(ProfileFile(IniPath()).GetString("S", "k"), "a");
  Existing("[S]\nk=" + std::string(1 << 20, 'L'));
  EXPECT_EQ(ProfileFile(IniPath()).GetString("S", "k"), std::string(259, 'L'));
}

TEST_F(ProfileFileTest, WriteThroughASymbolicLinkKeepsTheLink) {
  const std::string target = m_dir.Write("real/NARUDIC.INI", "[S]\nk=1\n");
  std::filesystem::create_directories(m_dir.Path() + "WordProbe");
  std::filesystem::create_symlink(target, IniPath());
  ProfileFile ini(IniPath());
  ASSERT_TRUE(ini.WriteString("S", "k", "2"));
  EXPECT_TRUE(std::filesystem::is_symlink(IniPath()));
  EXPECT_EQ(TempDir::Read(target), "[S]\nk=2\n");
}

// Sets or clears an environment variable for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(ProfileFileDefaultPath, FollowsXdgConfigHome) {
  ScopedEnv home("HOME", "/home/tester");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(ProfileFile::DefaultPath(), "/xdg/config/WordProbe/NARUDIC.INI");
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/config");  // ignored
    EXPECT_EQ(ProfileFile::DefaultPath(), "/home/tester/.config/WordProbe/NARUDIC.INI");
  }
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(ProfileFile::DefaultPath(), "/home/tester/.config/WordProbe/NARUDIC.INI");
}

}  // namespace
