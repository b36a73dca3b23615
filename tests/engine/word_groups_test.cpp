// Stored forms of word groups: lists, the sorted name list, name chunks.
#include "engine/word_groups.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/settings_names.h"
#include "support/engine_fixture.h"

void PrintTo(const ProfileEntry& entry, std::ostream* os) {
  *os << entry.key << "=" << entry.value;
}

namespace {

using Names = std::vector<std::string>;

TEST(WordGroupsTest, SplitAndJoinLists) {
  struct Case {
    const char* stored;
    Names items;
  };
  const Case cases[] = {
      {"", {}},
      {"|", {}},
      {"w1|w2|", {"w1", "w2"}},
      {"||w1|||w2", {"w1", "w2"}},
      {"\x8e\xab\x8f\x91|a b|", {"\x8e\xab\x8f\x91", "a b"}},  // 辞書, a b
  };
  for (const Case& c : cases) EXPECT_EQ(SplitList(c.stored), c.items) << c.stored;
  EXPECT_EQ(JoinList({"w1", "w2"}), "w1|w2|");
  EXPECT_EQ(JoinList({}), "");
  EXPECT_EQ(SplitList(JoinList({"x", "\x83\x41"})), (Names{"x", "\x83\x41"}));  // ア
}

TEST(WordGroupsTest, NamesCompareWithSingleByteLettersFolded) {
  EXPECT_TRUE(SameNameNoCase("Word", "wORD"));
  EXPECT_FALSE(SameNameNoCase("word", "words"));
  // ア (83 41) and ッ (83 62) differ only where a trail byte looks like a letter.
  EXPECT_FALSE(SameNameNoCase("\x83\x41", "\x83\x61"));
  EXPECT_TRUE(SameNameNoCase("\x83\x41Z", "\x83\x41z"));
}

TEST(WordGroupsTest, SortedNamesKeepOrderAndFindWithoutCase) {
  SortedNames names;
  for (const char* name : {"pear", "Apple", "banana", "apple", "\x82\xa0"})  // あ
    names.Add(name);
  EXPECT_EQ(names.Names(), (Names{"Apple", "apple", "banana", "pear", "\x82\xa0"}));
  EXPECT_EQ(names.Add("Cherry"), 3u);
  EXPECT_EQ(names.Find("BANANA"), std::optional<size_t>(2));
  EXPECT_FALSE(names.Contains("banan"));
  names.RemoveAt(0);
  EXPECT_EQ(names.Find("APPLE"), std::optional<size_t>(0));
  EXPECT_EQ(names.At(0), "apple");
  names.Clear();
  EXPECT_TRUE(names.Empty());
}

// The lists as the dialogs built them before they were sorted at once: one name
// at a time, each looked for with a plain walk of the list.
SortedNames OneByOne(const Names& names, bool distinct) {
  SortedNames sorted;
  for (const std::string& name : names) {
    const bool there = std::any_of(sorted.Names().begin(), sorted.Names().end(),
                                   [&](const std::string& e) { return SameNameNoCase(e, name); });
    if (!distinct || !there) sorted.Add(name);
  }
  return sorted;
}

// Names from a few letters of both cases and a double-byte character whose
// trail byte is a letter (ア 83 41, ッ 83 61), so that equal runs are common.
Names RandomNames(std::mt19937& rng, size_t count) {
  const std::vector<std::string> pieces = {"a", "A", "b", "B", "\x83\x41", "\x83\x61", "z", "|"};
  Names names;
  for (size_t i = 0; i < count; ++i) {
    std::string name;
    for (size_t n = 1 + rng() % 3; n > 0; --n) name += pieces[rng() % pieces.size()];
    names.push_back(name);
  }
  return names;
}

TEST(WordGroupsTest, SortingAtOnceGivesTheListOfAddingOneByOne) {
  const Names tables[] = {
      {},
      {"b"},
      {"b", "B", "a", "b", "A"},
      {"Apple", "apple", "APPLE", "banana", "Banana"},
      {"\x83\x41", "\x83\x61", "\x83\x41Z", "\x83\x41z", "a"},  // ア, ッ, アZ, アz
      {"x", "x", "X", "x"},
  };
  std::mt19937 rng(13);
  std::vector<Names> all(std::begin(tables), std::end(tables));
  for (int i = 0; i < 20; ++i) all.push_back(RandomNames(rng, 200));
  for (const Names& names : all) {
    EXPECT_EQ(SortedNames(names).Names(), OneByOne(names, false).Names());
    const SortedNames distinct = SortedNames::Distinct(names);
    EXPECT_EQ(distinct.Names(), OneByOne(names, true).Names());
    // Finding gives the first of the names equal without case, as a walk does.
    for (const std::string& name : names) {
      const auto walk = std::find_if(distinct.Names().begin(), distinct.Names().end(),
                                     [&](const std::string& e) { return SameNameNoCase(e, name); });
      ASSERT_EQ(distinct.Find(name), std::optional<size_t>(walk - distinct.Names().begin()));
      const SortedNames every(names);
      const auto first =
          std::find_if(every.Names().begin(), every.Names().end(),
                       [&](const std::string& e) { return SameNameNoCase(e, name); });
      ASSERT_EQ(every.Find(name), std::optional<size_t>(first - every.Names().begin()));
    }
    EXPECT_FALSE(distinct.Contains("absent"));
  }
}

TEST(WordGroupsTest, NameKeys) {
  EXPECT_EQ(GroupNameKey(0), "Name");
  EXPECT_EQ(GroupNameKey(1), "Name1");
  EXPECT_EQ(GroupNameKey(12), "Name12");
}

TEST(WordGroupsTest, LoadReadsChunksUntilAnEmptyKeyAndShowsEachNameOnce) {
  EngineFixture f;
  f.Set(section::kWordGroupNames, "Name", "b|a||");
  f.Set(section::kWordGroupNames, "Name1", "C|A|");
  f.Set(section::kWordGroupNames, "Name2", "");
  f.Set(section::kWordGroupNames, "Name3", "hidden|");  // after an empty key
  EXPECT_EQ(LoadGroupNames(f.app).Names(), (Names{"a", "b", "C"}));

  EngineFixture missing;
  missing.Set(section::kWordGroupNames, "Name1", "x|");  // "Name" itself is missing
  EXPECT_TRUE(LoadGroupNames(missing.app).Empty());

  // Keys are found whatever their case and order in the section; a value is
  // read cut at 259 bytes, as a lookup reads it.
  EngineFixture spelled;
  spelled.Set(section::kWordGroupNames, "NAME1", "y|" + std::string(300, 'l') + "|");
  spelled.Set(section::kWordGroupNames, "name", "x|");
  EXPECT_EQ(LoadGroupNames(spelled.app).Names(), (Names{std::string(257, 'l'), "x", "y"}));
}

TEST(WordGroupsTest, NamesGoIntoChunksOfMoreThan200Bytes) {
  EngineFixture f;
  Names names;
  for (char c = 'a'; c <= 'f'; ++c) names.push_back(std::string(59, c));  // 60 bytes with '|'
  const std::string four = JoinList({names[0], names[1], names[2], names[3]});
  ASSERT_EQ(four.size(), 240u);
  EXPECT_EQ(GroupNameWrites(f.app, names),
            (std::vector<ProfileEntry>{{"Name", four}, {"Name1", JoinList({names[4], names[5]})}}));

  // Ending exactly with a full chunk still writes the empty rest, which ends the list.
  const Names exact(names.begin(), names.begin() + 4);
  EXPECT_EQ(GroupNameWrites(f.app, exact),
            (std::vector<ProfileEntry>{{"Name", four}, {"Name1", ""}}));
  EXPECT_EQ(GroupNameWrites(f.app, {}), (std::vector<ProfileEntry>{{"Name", ""}}));
}

TEST(WordGroupsTest, AKeyLeftFromALongerListIsEmptied) {
  EngineFixture f;
  f.Set(section::kWordGroupNames, "Name", "old1|");
  f.Set(section::kWordGroupNames, "Name1", "old2|");
  EXPECT_EQ(GroupNameWrites(f.app, {"g"}),
            (std::vector<ProfileEntry>{{"Name", "g|"}, {"Name1", ""}}));
  for (const ProfileEntry& write : GroupNameWrites(f.app, {"g"}))
    f.Set(section::kWordGroupNames, write.key, write.value);
  EXPECT_EQ(LoadGroupNames(f.app).Names(), (Names{"g"}));
  // Nothing more to empty once the list ends there, nor in a fresh file.
  EXPECT_EQ(GroupNameWrites(f.app, {"h"}), (std::vector<ProfileEntry>{{"Name", "h|"}}));
  EngineFixture fresh;
  EXPECT_EQ(GroupNameWrites(fresh.app, {"h"}), (std::vector<ProfileEntry>{{"Name", "h|"}}));
}

TEST(WordGroupsTest, GroupWordsWrite) {
  EXPECT_EQ(GroupWordsWrite("G", {"w1", "w2"}), (ProfileEntry{"G", "w1|w2|"}));
  EXPECT_EQ(GroupWordsWrite("G", {}), (ProfileEntry{"G", ""}));
}

}  // namespace
