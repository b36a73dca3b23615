// The automatic recognition of the quick-mode table from file names.
#include "engine/quick_letters.h"

#include <gtest/gtest.h>

// Hands lists of file names to RecognizeQuickLetters and compares the returned letter and pattern
// pairs, order included. GoogleTest finds PrintTo through QuickEntry's own namespace, so inside
// the unnamed one it would go unused and mismatches would print as raw bytes.
void PrintTo(const QuickEntry& entry, std::ostream* os) {
  *os << entry.letter << "=" << entry.pattern;
}

namespace {

using Entries = std::vector<QuickEntry>;

TEST(QuickLettersTest, EachKindOfExtension) {
  struct Case {
    const char* name;
    Entries entries;
  };
  // With TXT the letter ends the stem, or stands before one final digit: n5c1 gives C, N51
  // nothing. Otherwise a final digit becomes '*', and N5.A-1 loses its hyphen too. A rising range
  // gives one entry per letter, each with the whole name.
  const Case cases[] = {
      {"N5.A", {{'A', "N5.A"}}},
      {"n5.b", {{'B', "n5.b"}}},  // the name is written as listed
      {"N5A.TXT", {{'A', "N5A.TXT"}}},
      {"n5c1.txt", {{'C', "n5c1.txt"}}},
      {"N51.TXT", {}},
      {"1.TXT", {}},
      {".TXT", {}},
      {"N5\x83\x41.TXT", {}},  // N5ア.TXT: a trail byte is no letter
      {"N5.A1", {{'A', "N5.A*"}}},
      {"N5.A12", {{'A', "N5.A1*"}}},
      {"N5.A-C", {{'A', "N5.A-C"}, {'B', "N5.A-C"}, {'C', "N5.A-C"}}},
      {"n5.a-c", {{'A', "n5.a-c"}, {'B', "n5.a-c"}, {'C', "n5.a-c"}}},
      {"N5.C-A", {}},
      {"N5.A-1", {{'A', "N5.A*"}}},
      {"N5.A-", {}},
      {"N5.A-+", {}},
      {"N5.AB", {}},
      {"N5.DIC", {}},
      {"A.B.C", {{'C', "A.B.C"}}},  // the last '.' counts
  };
  // Each name goes in alone, so no row can end the recognition for another.
  for (const Case& c : cases) EXPECT_EQ(RecognizeQuickLetters({c.name}), c.entries) << c.name;
}

TEST(QuickLettersTest, LaterFilesComeLaterSoTheyOverwrite) {
  EXPECT_EQ(RecognizeQuickLetters({"D1.TXT", "D2.TXT", "DA.TXT", "DB.A-C"}),
            (Entries{{'D', "D1.TXT"},
                     {'D', "D2.TXT"},
                     {'A', "DA.TXT"},
                     {'A', "DB.A-C"},
                     {'B', "DB.A-C"},
                     {'C', "DB.A-C"}}));
}

TEST(QuickLettersTest, TheFirstExtensionWithoutALeadingLetterEndsTheRecognition) {
  EXPECT_EQ(RecognizeQuickLetters({"N.001", "N.A"}), Entries{});
  // A name without a '.' ends it too; entries found earlier stay.
  EXPECT_EQ(RecognizeQuickLetters({"N.A", "README", "N.B"}), (Entries{{'A', "N.A"}}));
  EXPECT_EQ(RecognizeQuickLetters({"N.A", "N.", "N.B"}), (Entries{{'A', "N.A"}}));
  EXPECT_EQ(RecognizeQuickLetters({"N.A", "N.\x83\x41", "N.B"}), (Entries{{'A', "N.A"}}));  // N.ア
  // An extension that gives nothing does not end it.
  EXPECT_EQ(RecognizeQuickLetters({"N.DIC", "N.B"}), (Entries{{'B', "N.B"}}));
  EXPECT_EQ(RecognizeQuickLetters({}), Entries{});
}

}  // namespace
