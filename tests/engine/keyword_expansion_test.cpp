/*
 * Checks how the two keywords of a search request become the word lists a search works with, and
 * how used keywords are remembered between runs. The expansion tests fill a request by hand, store
 * bar-separated groups in the settings and compare the resulting lists. One test goes the whole
 * way instead, from settings keys through ReadSearchRequest into the document's own expansion. The
 * history test records keywords, saves them, and loads them into a second application object from
 * the same settings file.
 */
#include <gtest/gtest.h>

#include "engine/keyword_lists.h"
#include "engine/search_request.h"
#include "engine/settings_names.h"
#include "rules/char_class.h"
#include "support/engine_fixture.h"

namespace {

// The word groups live in the settings file; the keywords and switches come
// with the request.
class KeywordExpansionTest : public ::testing::Test, public EngineFixture {
 protected:
  // Request and lists are members, so a second call in one test starts with whatever the first one
  // left in them.
  bool Expand() { return ExpandKeywords(request, profile, lists); }
  SearchRequest request;
  KeywordLists lists;
};

TEST_F(KeywordExpansionTest, WordsAndGroupsFillTheLists) {
  struct Case {
    const char* keyword1;
    bool kw1IsWord;
    const char* keyword2;
    bool kw2IsWord;
    std::vector<std::string> words1;
    std::vector<std::string> words2;
  };
  Set(section::kWordGroup, "fruit", "apple|pear|plum|");
  // Empty pieces between bars give no word, so this group holds just "solo".
  Set(section::kWordGroup, "one", "|solo||");
  const Case cases[] = {
      {"cat", true, "", true, {"cat"}, {}},
      {"cat", true, "dog", true, {"cat"}, {"dog"}},
      {"cat", true, "fruit", false, {"cat"}, {"apple", "pear", "plum"}},
      {"fruit", false, "dog", true, {"apple", "pear", "plum"}, {"dog"}},
      {"fruit", false, "", true, {"apple", "pear", "plum"}, {}},
      {"fruit", false, "fruit", false, {"apple", "pear", "plum"}, {"apple", "pear", "plum"}},
      // A group of exactly one word behaves like that word.
      {"one", false, "", true, {"solo"}, {}},
      // A missing group for keyword 2 contributes nothing.
      {"cat", true, "nosuch", false, {"cat"}, {}},
  };
  // All cases share one lists object, so the expected values hold only if each expansion drops the
  // words of the case before.
  for (const Case& c : cases) {
    request.keyword1 = c.keyword1;
    request.keyword2 = c.keyword2;
    request.keyword1IsWord = c.kw1IsWord;
    request.keyword2IsWord = c.kw2IsWord;
    ASSERT_TRUE(Expand()) << c.keyword1;
    EXPECT_EQ(lists.words1, c.words1) << c.keyword1 << " / " << c.keyword2;
    EXPECT_EQ(lists.words2, c.words2) << c.keyword1 << " / " << c.keyword2;
    // The text of keyword 1 is kept only when it is a word; for a group it is empty, even for a
    // group of one word.
    EXPECT_EQ(lists.keyword1Text, c.kw1IsWord ? c.keyword1 : "") << c.keyword1;
  }
}

TEST_F(KeywordExpansionTest, OrPutsEveryWordIntoTheFirstList) {
  request.orSearch = true;
  request.keyword1 = "nosuch";
  request.keyword1IsWord = false;
  request.keyword2 = "Dog";
  ASSERT_TRUE(Expand());  // keyword 2 alone carries the search
  EXPECT_EQ(lists.words1, std::vector<std::string>{"Dog"});
  EXPECT_TRUE(lists.words2.empty());
}

TEST_F(KeywordExpansionTest, IgnoreCaseLowersSingleByteLettersOnly) {
  request.ignoreCase = true;
  // The trail byte 0x41 equals ASCII 'A'; lowering byte by byte would make it 0x61 and so change
  // the character.
  request.keyword1 = "APPLE\x83\x41";  // APPLEア: the trail byte stays
  ASSERT_TRUE(Expand());
  EXPECT_EQ(lists.words1, std::vector<std::string>{"apple\x83\x41"});
  EXPECT_EQ(lists.keyword1Text, "apple\x83\x41");
}

TEST_F(KeywordExpansionTest, EmptyKeywordOrEmptyGroupFails) {
  EXPECT_FALSE(Expand());  // keyword 1 is empty
  request.keyword1 = "empty";
  request.keyword1IsWord = false;
  // Bars alone yield no word, and without an OR search keyword 1 must supply at least one.
  Set(section::kWordGroup, "empty", "|||");
  EXPECT_FALSE(Expand());
}

TEST_F(KeywordExpansionTest, LongGroupValueIsCutAtTheReadLimit) {
  // Each word carries its own offset: word0, word6, word12, up to word295, which brings the value
  // to 303 bytes.
  std::string value;
  while (value.size() < 300) value += "word" + std::to_string(value.size()) + "|";
  Set(section::kWordGroup, "long", value);
  request.keyword1 = "long";
  request.keyword1IsWord = false;
  ASSERT_TRUE(Expand());
  std::string joined;
  for (const std::string& w : lists.words1) joined += w + "|";
  // Only 259 bytes are compared because the loop adds a bar after a cut word too. A cut at 259
  // falls inside "word255|" and leaves "word", so the next byte of joined would be a bar where
  // value has '2'.
  EXPECT_EQ(joined.substr(0, 259), value.substr(0, 259));
  EXPECT_LT(joined.size(), value.size());
}

TEST_F(KeywordExpansionTest, TheDriverReadsTheRequestFromTheSettingsFile) {
  // The keys as the dialogs write them, read once into the value.
  Set(section::kKeyword, "Keyword1", "fruit");
  Set(section::kKeyword, "Keyword2", "Dog");
  // Zero makes keyword 1 a group name. This key goes under kOption, the switches below under
  // kOptions.
  Set(section::kOption, "KW1Word", 0);
  Set(section::kKeyword, "OrSearch", 1);
  Set(section::kOptions, "IgnoreCase", 1);
  Set(section::kOptions, "KW1Forward", 1);
  Set(section::kOptions, "KW2Back", 1);
  Set(section::kOptions, "Hits", "7");
  Set(section::kOptions, "Mode", 2);
  Set(section::kOptions, "Threads", 3);
  Set(section::kOptions, "TagForm", 1);
  Set(section::kIndex, "Dir", "/idx/");
  Set(section::kWordGroup, "fruit", "Apple|pear|");
  const SearchRequest read = ReadSearchRequest(profile);
  EXPECT_EQ(read.keyword1, "fruit");
  EXPECT_FALSE(read.keyword1IsWord);
  EXPECT_TRUE(read.keyword2IsWord);  // absent: a word
  EXPECT_TRUE(read.orSearch);
  EXPECT_FALSE(read.notSearch);
  EXPECT_EQ(read.matchType1, kMatchForward);
  EXPECT_EQ(read.matchType2, kMatchBackward);
  EXPECT_EQ(read.hitsPerRefresh, 7);
  EXPECT_EQ(read.mode, 2);
  EXPECT_EQ(read.threads, 3);
  EXPECT_TRUE(read.tagForm);
  EXPECT_EQ(read.indexDir, "/idx/");
  doc.m_request = read;
  ASSERT_TRUE(doc.ExpandKeywords());
  // OR puts the group's words and then keyword 2 into the first list, and ignoring case lowers
  // both "Apple" from the group and "Dog".
  EXPECT_EQ(std::vector<std::string>(doc.m_words1.begin(), doc.m_words1.end()),
            (std::vector<std::string>{"apple", "pear", "dog"}));
  EXPECT_TRUE(doc.m_words2.IsEmpty());
}

TEST(HistoryTest, RecordingKeepsTheStoredSpellingAndSavesTwentySix) {
  EngineFixture f;
  f.Set(section::kHistory, "Keyword1A", "apple");
  f.Set(section::kHistory, "Keyword1B", "APPLE");  // a repeat under lstrcmpi: skipped
  f.Set(section::kHistory, "Keyword1C", "");
  f.Set(section::kHistory, "Keyword1D", "pear");
  f.app.LoadHistories();
  EXPECT_EQ(f.app.History1(), (std::vector<std::string>{"apple", "pear"}));

  SearchRequest request;
  request.keyword1 = "Pear";
  request.keyword2IsWord = false;
  f.app.RecordKeywords(request);
  // "Pear" matches the stored "pear", which moves to the front in its old spelling instead of
  // being added again.
  EXPECT_EQ(f.app.History1(), (std::vector<std::string>{"pear", "apple"}));

  request.keyword2IsWord = true;
  for (int i = 0; i < 27; ++i) {
    request.keyword1 = "kw" + std::to_string(i);
    f.app.RecordKeywords(request);  // keyword 2 is empty: an empty entry at the front
  }
  ASSERT_TRUE(f.app.SaveHistories());
  EXPECT_EQ(f.app.History1().size(), 29u);  // nothing is dropped in memory
  // Recording the same empty keyword repeatedly leaves a single entry.
  EXPECT_EQ(f.app.History2(), std::vector<std::string>{""});
  EXPECT_EQ(f.profile.GetString(section::kHistory, "Keyword1A"), "kw26");
  // Slots A to Z take the newest 26 entries, kw26 down to kw1; kw0, pear and apple stay unsaved.
  EXPECT_EQ(f.profile.GetString(section::kHistory, "Keyword1Z"), "kw1");
  EXPECT_EQ(f.profile.GetString(section::kHistory, "Keyword2A"), "");

  // The second fixture only lends its ui; the histories come from the first fixture's settings
  // file.
  EngineFixture restarted;
  ProfileFile sameFile(f.profile.Path());
  CNarudicApp again(sameFile, restarted.ui);
  again.LoadHistories();
  EXPECT_EQ(again.History1().size(), 26u);
  EXPECT_EQ(again.History1().back(), "kw1");
  EXPECT_TRUE(again.History2().empty());  // empty values are skipped when loading
}

}  // namespace
