#include <gtest/gtest.h>

#include "engine/settings_names.h"
#include "index/index_builder.h"
#include "support/engine_fixture.h"

namespace {

// Line numbers are those of the lines below, counted from 1.
const char* const kDictionary[] = {
    "cat : \x94\x4c",                             // 1  cat : 猫
    "cats and cat : pets",                        // 2
    "Cat food : pet food",                        // 3
    "* a cat's tail : \x94\x4c\x82\xcc\x94\xf6",  // 4  * a cat's tail : 猫の尾
    "well known : famous",                        // 5
    "Well Known facts : truths",                  // 6
    "apple pie : pie",                            // 7
    "apple : fruit",                              // 8
    "catalog : list of cat",                      // 9
    "the cat-like : feline",                      // 10
    "\x94\x4c : cat",                             // 11 猫 : cat
    "3D printer : printer",                       // 12
};

class IndexSearchTest : public ::testing::Test, public EngineFixture {
 protected:
  void SetUp() override {
    std::string text;
    for (const char* line : kDictionary) text += std::string(line) + "\r\n";
    scanPath = dir.Write("dict/D.DIC", text);
    // The table names the file another way, so that each entry tells which
    // search produced it.
    indexedPath = dir.Path() + "dict/./D.DIC";
    std::string error;
    ASSERT_TRUE(BuildIndex({{indexedPath, true}}, dir.Path() + "index", nullptr, nullptr, &error))
        << error;
    Set(section::kIndex, "Dir", dir.Path() + "index/");
    Set(kSlotMain, "Dir", dir.Path() + "dict/");
    Set(kSlotMain, "Filename", "D.DIC");
    Set(section::kOptions, "Index", 1);
    Set(section::kOption, "Entry", 1);
    Set(section::kOptions, "TagForm", 1);
  }

  struct Request {
    std::string_view keyword1;
    std::string_view keyword2;
    bool wholeWord = false;
    bool forward = false;
    bool ignoreCase = false;
    bool notSearch = false;
    bool back = false;
  };
  void Search(const Request& r) {
    Set(section::kKeyword, "Keyword1", r.keyword1);
    Set(section::kKeyword, "Keyword2", r.keyword2);
    Set(section::kKeyword, "AndSearch", r.notSearch ? 0 : 1);
    Set(section::kKeyword, "NotSearch", r.notSearch ? 1 : 0);
    Set(section::kOptions, "KW1Word", r.wholeWord ? 1 : 0);
    Set(section::kOptions, "KW1Forward", r.forward ? 1 : 0);
    Set(section::kOptions, "KW1Back", r.back ? 1 : 0);
    Set(section::kOptions, "IgnoreCase", r.ignoreCase ? 1 : 0);
    doc.RunSearch();
  }
  // The line numbers of the entries, each entry checked to come from the given path.
  std::vector<int> Lines(const std::string& from) {
    std::vector<int> lines;
    for (const std::string& entry : Entries()) {
      EXPECT_TRUE(entry.starts_with(from + "(")) << entry;
      lines.push_back(std::atoi(entry.c_str() + from.size() + 1));
    }
    return lines;
  }

  std::string scanPath;
  std::string indexedPath;
};

using LineList = std::vector<int>;

TEST_F(IndexSearchTest, TheTwelveVariantsTakeTheirKeysAndLineTests) {
  const struct Case {
    const char* name;
    Request request;
    LineList lines;
  } cases[] = {
      // Whole word, ignore case: one word takes every posting untested.
      {"ww-ignore-one", {"CAT", "", true, false, true}, {1, 2, 3, 4, 10}},
      {"ww-ignore-phrase", {"Well Known", "", true, false, true}, {5, 6}},
      {"ww-ignore-kw2-and", {"apple", "PIE", true, false, true}, {7}},
      {"ww-ignore-kw2-not", {"apple", "pie", true, false, true, true}, {8}},
      {"ww-ignore-kw2-only", {"cat", "food", true, false, true}, {3}},
      // Exact case: the keyword must stand in the posted line as a whole word.
      {"ww-exact-one", {"cat", "", true}, {1, 2, 4, 10}},
      {"ww-exact-phrase", {"well known", "", true}, {5}},
      {"ww-exact-kw2-and", {"apple", "pie", true}, {7}},
      {"ww-exact-kw2-not", {"apple", "Pie", true, false, false, true}, {7, 8}},
      {"ww-exact-kw2-keyword-first", {"cat", "food", true}, {}},
      // Forward match with exact case behaves as whole word.
      {"fw-exact-one", {"cat", "", false, true}, {1, 2, 4, 10}},
      {"fw-exact-phrase", {"well known", "", false, true}, {5}},
      {"fw-exact-kw2", {"apple", "pie", false, true}, {7}},
      // Forward match with ignore case has no posting routine.
      {"fw-ignore-one", {"cat", "", false, true, true}, {}},
      {"fw-ignore-phrase", {"well known", "", false, true, true}, {}},
      {"fw-ignore-kw2", {"apple", "pie", false, true, true}, {}},
      // With keyword 2 the key is the whole keyword, blanks included.
      {"phrase-with-kw2", {"well known", "facts", true}, {}},
      // Only head parts are indexed: "cat" in line 9's translation is not found.
      {"absent-word", {"dog", "", true}, {}},
  };
  for (const Case& c : cases) {
    Search(c.request);
    EXPECT_EQ(Lines(indexedPath), c.lines) << c.name;
  }
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(doc.GetTitle(), "Narudi1");
}

TEST_F(IndexSearchTest, NoExamplesLeavesOutPostingsOfExampleLines) {
  Set(section::kOption, "Example", 1);
  Search({"cat", "", true, false, true});
  EXPECT_EQ(Lines(indexedPath), (LineList{1, 2, 3, 10}));
}

TEST_F(IndexSearchTest, TaggedEntriesCarryTheTablePathAndTheLineNumber) {
  Search({"well", "", true});
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{indexedPath + "(      5) well known : famous\r\n"}));
  Set(section::kOptions, "TagForm", 0);
  Search({"well", "", true});
  EXPECT_EQ(Entries(), (std::vector<std::string>{"well known : famous\r\n"}));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(IndexSearchTest, TheAttemptDeclinesAndTheTextScanRuns) {
  // Plain substring and backward match are never searched through the index.
  Search({"cat", ""});
  EXPECT_EQ(Lines(scanPath), (LineList{1, 2, 4, 9, 10}));
  Search({"cat", "", false, false, false, false, true});
  EXPECT_EQ(Lines(scanPath), (LineList{1, 2, 4, 10}));
  // Without the skip-translation switch the index is not tried.
  Set(section::kOption, "Entry", 0);
  Search({"cat", "", true});
  EXPECT_EQ(Lines(scanPath), (LineList{1, 2, 4, 9, 10, 11}));
}

TEST_F(IndexSearchTest, ADoubleByteKeywordIsScannedInNormalMode) {
  Set(section::kOptions, "Mode", 2);  // super-quick without a "Quick" entry finds nothing
  Search({"\x94\x4c", "", true});     // 猫
  EXPECT_EQ(Lines(scanPath), (LineList{11}));
  EXPECT_EQ(doc.m_mode, 0);
}

TEST_F(IndexSearchTest, ATrailingBlankIsDroppedFromTheKeyword) {
  // The keyword's one blank at the end is dropped; with two, one stays and
  // no stored word has it.
  Search({"cat ", "", true});
  EXPECT_EQ(Lines(indexedPath), (LineList{1, 2, 4, 10}));
  EXPECT_EQ(doc.m_firstToken, "cat");
}

TEST_F(IndexSearchTest, TheWordLookupAppendsItsHitsBehindTheListedEntries) {
  Search({"well", "", true});
  ASSERT_EQ(Lines(indexedPath), (LineList{5}));
  doc.LookUpWord("Apple");  // file letter A, found in the small-letter file, looked up as apple
  EXPECT_EQ(Lines(indexedPath), (LineList{5, 7, 8}));
  doc.LookUpWord("3D");  // the digit file
  EXPECT_EQ(Lines(indexedPath), (LineList{5, 7, 8, 12}));
  doc.LookUpWord("\x94\x4c");  // a word that begins with a double-byte character
  doc.LookUpWord("");
  EXPECT_EQ(Lines(indexedPath), (LineList{5, 7, 8, 12}));
  EXPECT_EQ(doc.m_indexSettingsPath, dir.Path() + "index/zvqindex.ini");
}

}  // namespace
