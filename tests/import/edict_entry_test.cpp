/*
 * Checks how one line of an EDICT file is parsed into headwords, readings, senses and marks, and
 * how lines that are no entries are classed. ParseEdictLine fills an EdictEntry whose texts are
 * views into the parsed line, so each test keeps the line alive for as long as it looks at the
 * entry. The tests go from one full line to the finer decisions: mark or word, where a sense
 * begins, and what counts as an entry at all.
 */
#include "import/edict_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Views = std::vector<std::string_view>;

// Reduces forms to their texts, so that a whole list can be compared at once, order included.
std::vector<std::string_view> Texts(const std::vector<EdictForm>& forms) {
  std::vector<std::string_view> out;
  for (const EdictForm& f : forms) out.push_back(f.text);
  return out;
}

TEST(EdictEntry, TakesAnEdict2LineApart) {
  const std::string line =
      "冷水;お冷(P);冷や(iK) [れいすい(冷水);おひや(お冷;冷や)(P)] /(n,adj-no) (1) (uk) cold "
      "water/chilled water/(2) {food} (someone's) glass of water/(P)/EntL1000010X/";
  EdictEntry e;
  ASSERT_EQ(ParseEdictLine(line, &e), EdictLineKind::kEntry);
  EXPECT_EQ(Texts(e.kanji), (Views{"冷水", "お冷", "冷や"}));
  // The (P) field near the end of the line marks the entry, not each of its forms: 冷水 has no (P)
  // of its own and stays uncommon while e.common is true.
  EXPECT_FALSE(e.kanji[0].Common());
  EXPECT_TRUE(e.kanji[1].Common());
  EXPECT_EQ(e.kanji[2].tags, (Views{"iK"}));
  EXPECT_EQ(Texts(e.readings), (Views{"れいすい", "おひや"}));
  EXPECT_EQ(e.readings[1].restrictedTo, (Views{"お冷", "冷や"}));
  EXPECT_TRUE(e.readings[1].Common());
  // れいすい is restricted to 冷水 and おひや to the other two, so each headword gets just one of the two
  // readings.
  EXPECT_EQ(e.ReadingsOf(e.kanji[0]), (Views{"れいすい"}));
  EXPECT_EQ(e.ReadingsOf(e.kanji[2]), (Views{"おひや"}));
  EXPECT_TRUE(e.common);
  EXPECT_EQ(e.id, "EntL1000010X");
  ASSERT_EQ(e.senses.size(), 2U);
  EXPECT_EQ(e.senses[0].partsOfSpeech, (Views{"n", "adj-no"}));
  EXPECT_EQ(e.senses[0].tags, (Views{"uk"}));
  EXPECT_EQ(e.senses[0].glosses, (Views{"cold water", "chilled water"}));
  EXPECT_EQ(e.senses[1].partsOfSpeech, (Views{"n", "adj-no"}));  // carried over
  EXPECT_EQ(e.senses[1].tags, (Views{"food"}));
  // The (P) and EntL fields after this gloss are taken as marks of the entry and do not turn up as
  // glosses.
  EXPECT_EQ(e.senses[1].glosses, (Views{"(someone's) glass of water"}));
}

TEST(EdictEntry, TellsMarksFromWordsInParentheses) {
  struct Case {
    std::string line;
    Views partsOfSpeech;
    Views tags;
    Views glosses;
  };
  // A parenthesis counts as a mark only if its content is known as one. In (n,xyz) the unknown xyz
  // makes the whole group part of the gloss, even though n alone is a part of speech. Once a word
  // in parentheses has begun the gloss, it stays there with its parentheses.
  const std::vector<Case> cases = {
      {"頼む [たのむ] /(v5m,vt) (someone) to ask/", {"v5m", "vt"}, {}, {"(someone) to ask"}},
      {"あ /(int) (col) (ksb:) ah!/", {"int"}, {"col", "ksb:"}, {"ah!"}},
      {"あ /(n) (ger: Arbeit) part-time job/", {"n"}, {}, {"(ger: Arbeit) part-time job"}},
      {"あ /(n,vs) (a) fish/", {"n", "vs"}, {}, {"(a) fish"}},
      {"あ /(n) (n,xyz) test/", {"n"}, {}, {"(n,xyz) test"}},
      {"あ /(n) {comp} {math} set/", {"n"}, {"comp", "math"}, {"set"}},
      {"あ /plain gloss/", {}, {}, {"plain gloss"}},
  };
  for (const Case& c : cases) {
    EdictEntry e;
    ASSERT_EQ(ParseEdictLine(c.line, &e), EdictLineKind::kEntry) << c.line;
    ASSERT_EQ(e.senses.size(), 1U) << c.line;
    EXPECT_EQ(e.senses[0].partsOfSpeech, c.partsOfSpeech) << c.line;
    EXPECT_EQ(e.senses[0].tags, c.tags) << c.line;
    EXPECT_EQ(e.senses[0].glosses, c.glosses) << c.line;
  }
}

TEST(EdictEntry, CountsSensesAsTheSourceNumbersThem) {
  struct Case {
    std::string line;
    size_t senses;
  };
  // In the first case (n) is repeated before (2), yet the numbers alone decide, giving 3 and not
  // more. Without numbers or a new part of speech, further fields are glosses of the same sense,
  // and a closing (P) adds none.
  const std::vector<Case> cases = {
      {"〆 [しめ] /(n) (1) tie up/bind/(n) (2) sum/total/(ctr) (3) counter/", 3},
      {"あ /(n) one/two/three/", 1},
      // Unnumbered, a new part of speech begins a new sense.
      {"あ /(n) a thing/(adv) thus/", 2},
      {"あ /(1) first/(2) second/(P)/", 2},
  };
  for (const Case& c : cases) {
    EdictEntry e;
    ASSERT_EQ(ParseEdictLine(c.line, &e), EdictLineKind::kEntry) << c.line;
    EXPECT_EQ(e.senses.size(), c.senses) << c.line;
  }
}

TEST(EdictEntry, KnowsHeadersBlanksAndLinesThatAreNoEntries) {
  struct Case {
    std::string line;
    EdictLineKind kind;
  };
  // A line needs at least one gloss to be an entry; marks alone are not enough. A carriage return
  // left at the end of the line does no harm.
  const std::vector<Case> cases = {
      {"\xE3\x80\x80？？？ /EDICT, EDICT_SUB(P)/Copyright/Created: 2026-01-01/",
       EdictLineKind::kHeader},
      {"", EdictLineKind::kBlank},
      {"  \t\r", EdictLineKind::kBlank},
      {"no slash at all", EdictLineKind::kMalformed},
      {"４° [しど] /", EdictLineKind::kMalformed},  // no gloss
      {"あ /(n)/", EdictLineKind::kMalformed},      // marks only
      {"あ /gloss/", EdictLineKind::kEntry},
      {"あ /gloss", EdictLineKind::kEntry},  // the last slash missing
      {"ああ;あ /(n) gloss/\r", EdictLineKind::kEntry},
  };
  for (const Case& c : cases) {
    EdictEntry e;
    EXPECT_EQ(ParseEdictLine(c.line, &e), c.kind) << c.line;
  }
}

TEST(EdictEntry, AKanaOnlyEntryHasItsHeadwordsAsReadings) {
  EdictEntry e;
  ASSERT_EQ(ParseEdictLine("ねこ;ネコ(P) /(n) (uk) cat/", &e), EdictLineKind::kEntry);
  EXPECT_TRUE(e.kanji.empty());
  EXPECT_EQ(Texts(e.Headwords()), (Views{"ねこ", "ネコ"}));
  EXPECT_TRUE(e.Headwords()[1].Common());
  // The (P) on ネコ alone makes the whole entry common; this line has no (P) field.
  EXPECT_TRUE(e.common);
}

}  // namespace
