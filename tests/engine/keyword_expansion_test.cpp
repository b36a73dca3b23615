#include <gtest/gtest.h>

#include "engine/search_request.h"
#include "engine/settings_names.h"
#include "support/engine_fixture.h"

namespace {

std::vector<std::string> Words(const CResultList& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

class KeywordExpansionTest : public ::testing::Test, public EngineFixture {
 protected:
  bool Expand() {
    doc.m_request = ReadSearchRequest(app);
    return doc.ExpandKeywords();
  }
};

TEST_F(KeywordExpansionTest, WordsAndGroupsGiveTheVariant) {
  struct Case {
    const char* keyword1;
    int kw1IsWord;
    const char* keyword2;
    int kw2IsWord;
    std::vector<std::string> words1;
    std::vector<std::string> words2;
    int variant;
  };
  Set(section::kWordGroup, "fruit", "apple|pear|plum|");
  Set(section::kWordGroup, "one", "|solo||");
  const Case cases[] = {
      {"cat", 1, "", 1, {"cat"}, {}, 1},
      {"cat", 1, "dog", 1, {"cat"}, {"dog"}, 2},
      {"cat", 1, "fruit", 0, {"cat"}, {"apple", "pear", "plum"}, 3},
      {"fruit", 0, "dog", 1, {"apple", "pear", "plum"}, {"dog"}, 4},
      {"fruit", 0, "", 1, {"apple", "pear", "plum"}, {}, 5},
      {"fruit", 0, "fruit", 0, {"apple", "pear", "plum"}, {"apple", "pear", "plum"}, 0},
      // A group of exactly one word behaves like that word.
      {"one", 0, "", 1, {"solo"}, {}, 1},
      // A missing group for keyword 2 contributes nothing.
      {"cat", 1, "nosuch", 0, {"cat"}, {}, 1},
  };
  for (const Case& c : cases) {
    Set(section::kKeyword, "Keyword1", c.keyword1);
    Set(section::kKeyword, "Keyword2", c.keyword2);
    Set(section::kOption, "KW1Word", c.kw1IsWord);
    Set(section::kOption, "KW2Word", c.kw2IsWord);
    ASSERT_TRUE(Expand()) << c.keyword1;
    EXPECT_EQ(Words(doc.m_words1), c.words1) << c.keyword1 << " / " << c.keyword2;
    EXPECT_EQ(Words(doc.m_words2), c.words2) << c.keyword1 << " / " << c.keyword2;
    EXPECT_EQ(doc.m_variant, c.variant) << c.keyword1 << " / " << c.keyword2;
  }
}

TEST_F(KeywordExpansionTest, OrPutsEveryWordIntoTheFirstList) {
  Set(section::kKeyword, "OrSearch", 1);
  Set(section::kKeyword, "AndSearch", 0);
  Set(section::kKeyword, "Keyword1", "nosuch");
  Set(section::kOption, "KW1Word", 0);
  Set(section::kKeyword, "Keyword2", "Dog");
  ASSERT_TRUE(Expand());  // keyword 2 alone carries the search
  EXPECT_EQ(Words(doc.m_words1), std::vector<std::string>{"Dog"});
  EXPECT_TRUE(doc.m_words2.IsEmpty());
  EXPECT_EQ(doc.m_variant, 1);
}

TEST_F(KeywordExpansionTest, IgnoreCaseLowersSingleByteLettersOnly) {
  Set(section::kOptions, "IgnoreCase", 1);
  Set(section::kKeyword, "Keyword1", "APPLE\x83\x41");  // APPLEア: the trail byte stays
  ASSERT_TRUE(Expand());
  EXPECT_EQ(Words(doc.m_words1), std::vector<std::string>{"apple\x83\x41"});
  EXPECT_EQ(doc.m_keyword1Text, "apple\x83\x41");
}

TEST_F(KeywordExpansionTest, EmptyKeywordOrEmptyGroupFails) {
  EXPECT_FALSE(Expand());  // no settings at all: keyword 1 is empty
  Set(section::kKeyword, "Keyword1", "empty");
  Set(section::kOption, "KW1Word", 0);
  Set(section::kWordGroup, "empty", "|||");
  EXPECT_FALSE(Expand());
}

TEST_F(KeywordExpansionTest, LongGroupValueIsCutAtTheReadLimit) {
  std::string value;
  while (value.size() < 300) value += "word" + std::to_string(value.size()) + "|";
  Set(section::kWordGroup, "long", value);
  Set(section::kKeyword, "Keyword1", "long");
  Set(section::kOption, "KW1Word", 0);
  ASSERT_TRUE(Expand());
  std::string joined;
  for (const std::string& w : doc.m_words1) joined += w + "|";
  EXPECT_EQ(joined.substr(0, 259), value.substr(0, 259));
  EXPECT_LT(joined.size(), value.size());
}

TEST(HistoryTest, RecordingKeepsTheStoredSpellingAndSavesTwentySix) {
  EngineFixture f;
  f.Set(section::kHistory, "Keyword1A", "apple");
  f.Set(section::kHistory, "Keyword1B", "APPLE");  // a repeat under lstrcmpi: skipped
  f.Set(section::kHistory, "Keyword1C", "");
  f.Set(section::kHistory, "Keyword1D", "pear");
  f.app.LoadHistories();
  EXPECT_EQ(f.app.History1(), (std::vector<std::string>{"apple", "pear"}));

  f.Set(section::kKeyword, "Keyword1", "Pear");
  f.app.RecordKeywords(true, false);
  EXPECT_EQ(f.app.History1(), (std::vector<std::string>{"pear", "apple"}));

  for (int i = 0; i < 27; ++i) {
    f.Set(section::kKeyword, "Keyword1", "kw" + std::to_string(i));
    f.app.RecordKeywords(true, true);  // keyword 2 is empty: an empty entry at the front
  }
  ASSERT_TRUE(f.app.SaveHistories());
  EXPECT_EQ(f.app.History1().size(), 29u);  // nothing is dropped in memory
  EXPECT_EQ(f.app.History2(), std::vector<std::string>{""});
  EXPECT_EQ(f.profile.GetString(section::kHistory, "Keyword1A"), "kw26");
  EXPECT_EQ(f.profile.GetString(section::kHistory, "Keyword1Z"), "kw1");
  EXPECT_EQ(f.profile.GetString(section::kHistory, "Keyword2A"), "");

  EngineFixture restarted;
  ProfileFile sameFile(f.profile.Path());
  CNarudicApp again(sameFile, restarted.ui);
  again.LoadHistories();
  EXPECT_EQ(again.History1().size(), 26u);
  EXPECT_EQ(again.History1().back(), "kw1");
  EXPECT_TRUE(again.History2().empty());  // empty values are skipped when loading
}

}  // namespace
