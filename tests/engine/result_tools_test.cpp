// The grouping sort and the duplicate check on a document's result list.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

class ResultToolsTest : public ::testing::Test, public EngineFixture {
 protected:
  void Fill(const std::vector<std::string>& entries) {
    doc.Results().Reset();
    for (const std::string& e : entries) doc.Results().AddTail(e);
  }
};

const std::string kSquare = "\x81\xa1";  // ■
const std::string kCircle = "\x81\x9c";  // ●

TEST_F(ResultToolsTest, GroupsByKindOfLineKeepingFoundOrder) {
  Fill({"* example\r\n", kSquare + "first\r\n", "plain\r\n", kCircle + "circle\r\n",
        "head : translation\r\n", kSquare + "second : also\r\n"});
  doc.GroupResults();
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{kSquare + "first\r\n", kSquare + "second : also\r\n",
                                      kCircle + "circle\r\n", "* example\r\n",
                                      "head : translation\r\n", "plain\r\n"}));
  EXPECT_TRUE(doc.m_sorted);
  const std::vector<std::string> once = Entries();
  doc.GroupResults();  // a grouped list stays as it is
  EXPECT_EQ(Entries(), once);
}

TEST_F(ResultToolsTest, TagFormGroupsByTheLineTextAndTestsTheWholeEntry) {
  doc.m_tagForm = true;
  Fill({"/d/A.DIC(      1) plain\r\n", "/d/A.DIC(      2) " + kSquare + "mark\r\n",
        "no tag end : here\r\n",  // keeps the key of the entry before it
        "/d/ : odd/A.DIC(      3) plain\r\n"});
  doc.GroupResults();
  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           "/d/A.DIC(      2) " + kSquare + "mark\r\n", "no tag end : here\r\n",
                           "/d/ : odd/A.DIC(      3) plain\r\n", "/d/A.DIC(      1) plain\r\n"}));
}

TEST_F(ResultToolsTest, EmptyListStillBecomesSorted) {
  doc.GroupResults();
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(doc.m_sorted);
}

TEST_F(ResultToolsTest, DuplicatesKeepTheFirstOfEachKey) {
  Fill({"abc\r\n", "xyz\r\n", "ABC\r\n", "abc\r\n", "def\r\n"});
  doc.CheckDuplicates();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"abc\r\n", "xyz\r\n", "def\r\n"}));
  doc.CheckDuplicates();  // a second run changes nothing
  EXPECT_EQ(Entries(), (std::vector<std::string>{"abc\r\n", "xyz\r\n", "def\r\n"}));
}

TEST_F(ResultToolsTest, DuplicateKeysFoldEveryByteButNotFullWidthLetters) {
  Fill({"\x82\x60\r\n",    // Ａ
        "\x82\x81\r\n",    // ａ: another character, not a duplicate
        "\x83\x41\r\n",    // ア, trail byte 'A'
        "\x83\x61\r\n"});  // ヂ, trail byte 'a': equal under the byte-wise folding
  doc.CheckDuplicates();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"\x82\x60\r\n", "\x82\x81\r\n", "\x83\x41\r\n"}));
}

TEST_F(ResultToolsTest, TagFormComparesTheLineTextOnly) {
  doc.m_tagForm = true;
  Fill({"/d/A.DIC(      1) same\r\n", "/d/B.DIC(     90) same\r\n", "no tag\r\n", "no tag\r\n",
        "/d/A.DIC(      2) other\r\n"});
  doc.Results().ComputeMaxLength();
  const int longest = doc.Results().GetMaxLength();
  doc.CheckDuplicates();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"/d/A.DIC(      1) same\r\n", "no tag\r\n",
                                                 "/d/A.DIC(      2) other\r\n"}));
  EXPECT_EQ(doc.Results().GetMaxLength(), longest);  // the cached lengths are left alone
}

TEST_F(ResultToolsTest, LongSortedInputCostsNoStack) {
  // Results in dictionary order: the case that turns a plain search tree into a chain.
  std::vector<std::string> entries;
  for (int i = 0; i < 200000; ++i)
    entries.push_back("entry " + std::to_string(1000000 + i) + "\r\n");
  entries.push_back(entries.front());
  Fill(entries);
  doc.CheckDuplicates();
  EXPECT_EQ(doc.Results().GetCount(), 200000u);
}

TEST_F(ResultToolsTest, SaveWritesTheEntriesBackToBack) {
  doc.m_tagForm = true;
  Fill({"/D/A.DIC(      5) one\r\n", "/D/A.DIC(     17) two\r\n", "/D/B.DIC(1234567) three\r\n"});
  std::string error;
  const std::string path = dir.Path() + "saved.txt";
  ASSERT_TRUE(doc.SaveResults(path, &error)) << error;
  EXPECT_EQ(TempDir::Read(path),
            "/D/A.DIC(      5) one\r\n/D/A.DIC(     17) two\r\n/D/B.DIC(1234567) three\r\n");

  // A folder that cannot take the file: the failure is reported and the old file stays.
  const std::string blocked = dir.Write("blocker", "not a folder");
  EXPECT_FALSE(doc.SaveResults(blocked + "/saved.txt", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(TempDir::Read(blocked), "not a folder");
}

}  // namespace
