/*
 * Tests the line-by-line text search and the byte search beneath it. The scanner tests write small
 * code page 932 files into a temporary folder, run ScanTextFile with a set of ScanParams, and
 * compare what a RecordingSink collected with hand-written entries or with a slower reference
 * scanner. Block size is an input of the scan that must not show in its result, so several tests
 * shrink it to force awkward boundaries. The sink can also end a scan early, by a stop or by
 * taking no more entries. The byte search tests run at three instruction set levels against plain
 * searches, and against memory that ends at an inaccessible page.
 */
#include "engine/text_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/byte_search.h"
#include "rules/char_class.h"
#include "support/guarded_page.h"
#include "support/recording_sink.h"
#include "support/reference_scanner.h"
#include "support/temp_dir.h"

namespace {

// Fixture bytes, code page 932.
const std::string kJisho = "\x8e\xab\x8f\x91";                              // 辞書
const std::string kDenshi = "\x93\x64\x8e\x71";                             // 電子
// Starts with a hiragana character, so that a kanji word put before it ends at a change of
// character class.
const std::string kWoHiku = "\x82\xf0\x88\xf8\x82\xad";                     // を引く
const std::string kFullApple = "\x82\x60\x82\x90\x82\x90\x82\x8c\x82\x85";  // Ａｐｐｌｅ

// Fills the first word list only. Tests that need a second list, a switch or the tag form set it
// on the returned copy.
ScanParams Words(std::vector<std::string> words1, int matchType1 = kMatchPlain) {
  ScanParams params;
  params.words1 = std::move(words1);
  params.matchType1 = matchType1;
  return params;
}

// The default block of 1 MiB holds any fixture here whole, so block boundaries come into play only
// where a test passes a smaller size. The result of ScanTextFile is dropped; tests that care about
// an early end call it directly.
std::vector<std::string> Scan(const std::string& path, const ScanParams& params,
                              size_t blockBytes = 1 << 20) {
  RecordingSink sink;
  ScanTextFile(path, params, sink, blockBytes);
  return sink.entries;
}

// Entries end in CR LF even when the file's line ended in a bare LF or in nothing, so expected
// lines are written without their end and get it here.
std::vector<std::string> Lines(std::initializer_list<std::string> lines) {
  std::vector<std::string> entries;
  for (const std::string& line : lines) entries.push_back(line + "\r\n");
  return entries;
}

// One file with its parameters and the entries it must give. The expected entries carry no path or
// line number, so tagForm must stay off in params.
struct ScanCase {
  const char* what;
  std::string file;
  ScanParams params;
  std::vector<std::string> expected;  // untagged entries
};

}  // namespace

// The line number is right-aligned in seven columns: 5 becomes six spaces and a digit, while the
// eight digits of 12345678 widen the field instead of being cut. Without the tag, an empty line
// still gives its CR LF. AppendEntry must leave the text already in the string alone.
TEST(MakeEntryTest, TagFormCarriesPathAndSevenColumnLineNumber) {
  EXPECT_EQ(MakeEntry({"/dic/NARU5.TXT", 5, "cat : neko", true}),
            "/dic/NARU5.TXT(      5) cat : neko\r\n");
  EXPECT_EQ(MakeEntry({"/d/A", 12345678, "x", true}), "/d/A(12345678) x\r\n");
  EXPECT_EQ(MakeEntry({"/dic/NARU5.TXT", 5, "cat : neko", false}), "cat : neko\r\n");
  EXPECT_EQ(MakeEntry({"/d/A", 1, "", false}), "\r\n");
  std::string out = "kept";
  AppendEntry(out, {"/d/A", 3, "x", true});
  EXPECT_EQ(out, "kept/d/A(      3) x\r\n");
}

// The first list must always supply a word. The second list then adds a condition: at least one of
// its words with notSearch off, none of them with it on. So "a black dog" fails against the group
// red, green, blue although the NOT word "cat" is absent, because no group word is there either.
TEST(MatchLineTest, CombinesTheTwoLists) {
  const std::vector<std::string> group = {"red", "green", "blue"};
  struct Case {
    const char* what;
    std::vector<std::string> words1, words2;
    bool notSearch;
    const char* line;
    bool matches;
  } cases[] = {
      {"one word", {"cat"}, {}, false, "a cat", true},
      {"any word of the list", {"dog", "cat"}, {}, false, "a cat", true},
      {"no word of the list", {"dog", "cow"}, {}, false, "a cat", false},
      {"AND: word with group, only the third group word", {"cat"}, group, false, "cat blue", true},
      {"AND: group word missing", {"cat"}, group, false, "cat black", false},
      {"NOT: rejects a line holding a group word", {"cat"}, group, true, "cat blue", false},
      {"NOT: keeps a line without any group word", {"cat"}, group, true, "cat black", true},
      {"NOT: keyword-1 group absent", group, {"cat"}, true, "a black dog", false},
      {"AND: group with group", group, {"cat", "dog"}, false, "green dog", true},
  };
  for (const Case& c : cases) {
    ScanParams params = Words(c.words1);
    params.words2 = c.words2;
    params.notSearch = c.notSearch;
    EXPECT_EQ(MatchLine(params, c.line), c.matches) << c.what;
  }
}

// "cats dogs" fails on the first list, since "cat" is not a whole word there. "cat hotdog" fails
// on the second, since "dog" does not begin a word. If one match type served both lists, one of
// these results would change.
TEST(MatchLineTest, EachListUsesItsOwnMatchType) {
  ScanParams params = Words({"cat"}, kMatchWholeWord);
  params.words2 = {"dog"};
  params.matchType2 = kMatchForward;
  EXPECT_TRUE(MatchLine(params, "cat dogs"));
  EXPECT_FALSE(MatchLine(params, "cats dogs"));
  EXPECT_FALSE(MatchLine(params, "cat hotdog"));
  params.matchType2 = 7;  // an unknown match type accepts nothing
  EXPECT_FALSE(MatchLine(params, "cat dog"));
}

TEST(TextScannerTest, MatchingRulesOnWholeFiles) {
  ScanParams ignoreCase = Words({"apple"});
  ignoreCase.ignoreCase = true;
  ScanParams skip = Words({"cat"});
  skip.skipTranslation = true;
  ScanParams noExamples = Words({"cat"});
  noExamples.noExamples = true;

  // The length 16 in the zero-byte case is needed: a string built from the literal alone would
  // stop at the first zero and hold just "dog". In the CR LF case one CR is taken off before the
  // line feed, so "\rcat\r\r\n" is reported as "\rcat\r", while "ca\rt" does not match because its
  // CR stays inside the word.
  const std::vector<ScanCase> cases = {
      {"whole word: class 0 before class 1; a rejected place does not end the search",
       "a cat's tail\ncats\ncats and cat\n", Words({"cat"}, kMatchWholeWord),
       Lines({"a cat's tail", "cats and cat"})},
      {"whole-word kanji: hiragana after it, not kanji before it",
       kJisho + kWoHiku + "\n" + kDenshi + kJisho + "\n", Words({kJisho}, kMatchWholeWord),
       Lines({kJisho + kWoHiku})},
      {"backward match finds the end of a compound", kDenshi + kJisho + " : dictionary\n",
       Words({kJisho}, kMatchBackward), Lines({kDenshi + kJisho + " : dictionary"})},
      {"forward match rejects it",
       kDenshi + kJisho + " : dictionary\n",
       Words({kJisho}, kMatchForward),
       {}},
      {"full-width letters and digits are one class 6 word",
       // Ａａ, ０ａ, あａ。  (ａ = 82 81)
       "\x82\x60\x82\x81\n\x82\x4f\x82\x81\n\x82\xa0\x82\x81\x81\x42\n",
       Words({"\x82\x81"}, kMatchWholeWord), Lines({"\x82\xa0\x82\x81\x81\x42"})},
      {"ignore case folds ASCII letters only", "Apple pie\nAPPLE\n" + kFullApple + "\napple\n",
       ignoreCase, Lines({"Apple pie", "APPLE", "apple"})},
      {"skip translation searches the head part but reports the whole line",
       "cat : neko\nneko : cat\n", skip, Lines({"cat : neko"})},
      {"no examples passes over example lines", "* a cat sat\ncat\n", noExamples, Lines({"cat"})},
      {"example lines are searched when the switch is off", "* a cat sat\ncat\n", Words({"cat"}),
       Lines({"* a cat sat", "cat"})},
      {"plain substring across two double-byte characters",  // ぁあ holds the bytes 9F 82
       "\x82\x9f\x82\xa0\n", Words({"\x9f\x82"}), Lines({"\x82\x9f\x82\xa0"})},
      {"forward match rejects a place inside a character",
       "\x82\x9f\x82\xa0\n",
       Words({"\x9f\x82"}, kMatchForward),
       {}},
      {"ignore case does not fold the trail byte of ア (83 41)", "\x83\x41pple\nApple\n",
       ignoreCase, Lines({"Apple"})},
      {"CR LF arrives as one line feed, a lone CR stays", "cat\r\nca\rt\r\n\rcat\r\r\n",
       Words({"cat"}), Lines({"cat", "\rcat\r"})},
      {"0x1A ends the file",
       "dog\ncat\x1a"
       "cat\ncat\n",
       Words({"cat"}), Lines({"cat"})},
      {"a zero byte ends the line's text", std::string("dog\0cat\ncat\0dog\n", 16), Words({"cat"}),
       Lines({"cat"})},
      {"a last line without line end is read whole", "dog\nthe cat", Words({"cat"}),
       Lines({"the cat"})},
      {"a lead byte at the end pairs with the terminating zero (class 10)", "x\x82\ncat\x82",
       Words({"cat"}, kMatchWholeWord), Lines({"cat\x82"})},
      {"a kanji-range lead byte at the end is class 10 too", "\x94\x4c\x94\n\x94\x4c\x8e\x71\n",
       Words({"\x94\x4c"}, kMatchBackward), Lines({"\x94\x4c\x94"})},
  };
  TempDir dir;
  for (const ScanCase& c : cases) {
    const std::string path = dir.Write("case.txt", c.file);
    EXPECT_EQ(Scan(path, c.params), c.expected) << c.what;
    // The reference scanner has to meet the same hand-written expectations. The block boundary
    // test takes its expected entries from that scanner, so a mistake in it should show up here
    // first.
    RecordingSink reference;
    ReferenceScanTextFile(path, c.params, reference);
    EXPECT_EQ(reference.entries, c.expected) << "reference: " << c.what;
  }
}

TEST(TextScannerTest, LongLinesArriveInPiecesEachCountedAsALine) {
  TempDir dir;
  ScanParams params = Words({"cat"});
  // The tag puts the line number into the entry, which is how the test sees that a piece counts as
  // a line.
  params.tagForm = true;
  // 10,000 bytes: the piece boundary at 6,117 falls inside the line.
  std::string longLine(10000, 'x');
  longLine.replace(7000, 3, "cat");
  const std::string path = dir.Write("long.txt", "dog\r\n" + longLine + "\r\ncat\r\n");
  EXPECT_EQ(Scan(path, params),
            std::vector<std::string>({path + "(      3) " + longLine.substr(kPieceBytes) + "\r\n",
                                      path + "(      4) cat\r\n"}));

  // A keyword cut by the piece boundary is found in neither piece.
  std::string straddle(10000, 'x');
  // Puts "c" on the last byte of the first piece and "at" at the start of the second.
  straddle.replace(kPieceBytes - 1, 3, "cat");
  EXPECT_TRUE(Scan(dir.Write("straddle.txt", straddle + "\n"), params).empty());

  // Exactly 6,117 bytes before the line feed: the line feed is a piece of its
  // own, an empty line, and the next line is number 3.
  const std::string exact(kPieceBytes, 'y');
  const std::string exactPath = dir.Write("exact.txt", exact + "\r\ncat\r\n");
  EXPECT_EQ(Scan(exactPath, params), std::vector<std::string>({exactPath + "(      3) cat\r\n"}));
  // One byte less: one piece, and a CR LF pair never splits.
  const std::string shortPath = dir.Write("short.txt", exact.substr(1) + "\r\ncat\r\n");
  EXPECT_EQ(Scan(shortPath, params), std::vector<std::string>({shortPath + "(      2) cat\r\n"}));
}

TEST(TextScannerTest, BlockBoundariesDoNotChangeTheEntries) {
  // Hits right before and after every offset a small block can end on, with a
  // CR LF pair split between blocks and a line longer than two pieces.
  TempDir dir;
  std::string file;
  // With 0 to 6 letters in front, the lines are 5 to 11 bytes long including CR LF, so the hits
  // drift against any fixed block size.
  for (int i = 0; i < 40; ++i) file += std::string(static_cast<size_t>(i % 7), 'z') + "cat\r\n";
  file += std::string(13000, 'q') + "cat\r\n";
  for (int i = 0; i < 40; ++i)
    file += "dog cat" + std::string(static_cast<size_t>(i), '\r') + "\r\n";
  const std::string path = dir.Write("blocks.txt", file);
  ScanParams params = Words({"cat"}, kMatchBackward);
  // With tags on, the comparison covers line numbers too, so a line feed lost or counted twice at
  // a block boundary makes the test fail.
  params.tagForm = true;
  RecordingSink reference;
  ReferenceScanTextFile(path, params, reference);
  // 40 short lines, 1 hit in the long line and 40 "dog cat" lines. The long line's pieces are
  // 6,117, 6,117 and 769 bytes, and only the last holds "cat". The check keeps the loop below from
  // passing on two equally empty lists.
  ASSERT_EQ(reference.entries.size(), 81u);
  // Size 1 puts a boundary after every byte, and 6117 and 6118 lie at and just past the piece
  // length.
  for (size_t block : {1, 2, 3, 5, 64, 4096, 6117, 6118}) {
    EXPECT_EQ(Scan(path, params, block), reference.entries) << "block " << block;
  }

  // A word group, searched together where the processor allows: words of
  // several lengths, overlapping ones, a CR that only some lines keep, and one
  // that stands at every place of the long line, whose three pieces match.
  ScanParams group = Words({"dog", "zzzc", "cat", "qqqqq", "at\r"});
  group.tagForm = true;
  RecordingSink groupReference;
  ReferenceScanTextFile(path, group, groupReference);
  // Two more than before: "qqqqq" also matches the first two pieces of the long line. A line
  // holding several words of the group still gives a single entry.
  ASSERT_EQ(groupReference.entries.size(), 83u);
  for (size_t block : {1, 2, 3, 5, 64, 4096, 6117, 6118}) {
    EXPECT_EQ(Scan(path, group, block), groupReference.entries) << "group, block " << block;
  }
}

// The file is about 16,900 bytes, some 66 blocks of 256, so a stop at the fifth pump falls well
// inside it: some entries are there, but far from all 2,000.
TEST(TextScannerTest, StopEndsTheFileAtOnce) {
  TempDir dir;
  std::string file;
  for (int i = 0; i < 2000; ++i) file += "cat " + std::to_string(i) + "\n";
  const std::string path = dir.Write("stop.txt", file);
  const ScanParams params = Words({"cat"});

  RecordingSink sink;
  sink.stopAtPump = 5;
  EXPECT_FALSE(ScanTextFile(path, params, sink, 256));
  ASSERT_TRUE(sink.stop);
  EXPECT_GT(sink.entriesAtStop, 0u);
  EXPECT_LT(sink.entriesAtStop, 2000u);
  EXPECT_EQ(sink.entries.size(), sink.entriesAtStop);  // nothing examined after Stop
  EXPECT_EQ(sink.events.back(), 'P');
  for (size_t i = 0; i < sink.entries.size(); ++i) {
    ASSERT_EQ(sink.entries[i], "cat " + std::to_string(i) + "\r\n");
  }

  // A stop set before the scan begins is noticed at the first pump, before any line is examined,
  // hence the single "P".
  RecordingSink stopped;
  stopped.stop = true;
  EXPECT_FALSE(ScanTextFile(path, params, stopped));
  EXPECT_TRUE(stopped.entries.empty());
  EXPECT_EQ(stopped.events, "P");

  RecordingSink whole;
  EXPECT_TRUE(ScanTextFile(path, params, whole, 256));
  EXPECT_EQ(whole.entries.size(), 2000u);
  EXPECT_EQ(whole.files, std::vector<std::string>{path});
}

TEST(TextScannerTest, ASinkThatTakesNoMoreEndsTheFileThere) {
  TempDir dir;
  std::string file;
  for (int i = 0; i < 100; ++i) file += "cat\n";
  RecordingSink sink;
  // The third entry is still recorded, and the scan ends right after it with 97 matching lines
  // unread. The false result tells the caller that the file was not finished.
  sink.lastEntry = 3;
  EXPECT_FALSE(ScanTextFile(dir.Write("full.txt", file), Words({"cat"}), sink));
  EXPECT_EQ(sink.entries.size(), 3u);
  EXPECT_EQ(sink.events, "PAAA");  // one question for the one block, then three entries
}

// An empty event string means that the sink was not even pumped, as it would be before a block of
// text. One sink serves all three calls, so a trace left by any of them fails the test.
TEST(TextScannerTest, FilesThatCannotBeReadGiveNothing) {
  TempDir dir;
  const ScanParams params = Words({"cat"});
  RecordingSink sink;
  ScanTextFile(dir.Path() + "missing.txt", params, sink);
  ScanTextFile(dir.Path(), params, sink);  // a directory
  ScanTextFile(dir.Write("empty.txt", ""), params, sink);
  EXPECT_TRUE(sink.entries.empty());
  EXPECT_TRUE(sink.events.empty());
}

TEST(TextScannerTest, OpensACodePage932Path) {
  TempDir dir;
  dir.Write("\xe8\xbe\x9e\xe6\x9b\xb8.txt", "cat\n");  // 辞書.txt as the file system names it
  EXPECT_EQ(Scan(dir.Path() + kJisho + ".txt", Words({"cat"})), Lines({"cat"}));
}

// The first word would have to span two lines, and the second is one byte longer than a piece, so
// it fits nowhere although the file has a line of 7,000 "c". The last check shows that such a word
// does not keep the others in its list from being found.
TEST(TextScannerTest, WordsThatCanNeverStandInALineFindNothing) {
  TempDir dir;
  const std::string path = dir.Write("w.txt", "a\nb\n" + std::string(7000, 'c') + "\n");
  EXPECT_TRUE(Scan(path, Words({"a\nb"})).empty());
  EXPECT_TRUE(Scan(path, Words({std::string(6118, 'c')})).empty());
  EXPECT_EQ(Scan(path, Words({std::string(6118, 'c'), "b"})), Lines({"b"}));
}

// The byte search against the standard library's find and a naive
// case-insensitive search, on every instruction set level.
TEST(ByteSearchTest, AgreesWithPlainSearchesOnRandomText) {
  // A fixed seed makes each run use the same texts, so a failing round can be repeated.
  std::mt19937 rng(20240611);
  // Few distinct bytes make partial and full matches frequent. 82 and A0 have the high bit set,
  // which would expose a comparison that depends on whether char is signed.
  const std::string alphabet = "abAB c\n\x82\xa0\x41\x61";
  const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; };
  const auto naiveNoCase = [&](std::string_view text, std::string_view needle) {
    // Adding on the left avoids an unsigned subtraction that would wrap when the needle is longer
    // than the text; the loop then does not run and the result is npos.
    for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
      if (std::equal(needle.begin(), needle.end(), text.begin() + static_cast<ptrdiff_t>(i),
                     [&](char a, char b) { return fold(a) == fold(b); })) {
        return i;
      }
    }
    return std::string_view::npos;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text(rng() % 300, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    // Needles have 1 to 6 bytes, and up to 40 in every fourth round, which is longer than a
    // 32-byte vector.
    std::string needle(1 + rng() % (round % 4 == 0 ? 40 : 6), ' ');
    for (char& c : needle) c = alphabet[rng() % alphabet.size()];
    if (round % 3 == 0 && text.size() > needle.size()) {  // plant it near the end
      const size_t room = text.size() - needle.size();
      // The planted needle ends 0 to 2 bytes before the end of the text. With 100 bytes of text
      // and a needle of 6, room is 94 and the start is 92, 93 or 94. The min keeps the start from
      // wrapping below zero when room is 1.
      text.replace(room - std::min<size_t>(rng() % 3, room), needle.size(), needle);
    }
    for (SimdLevel level : {SimdLevel::kScalar, SimdLevel::kSse2, SimdLevel::kAvx2}) {
      ASSERT_EQ(ByteSearcher(needle, false, level).Find(text), std::string_view(text).find(needle))
          << "level " << static_cast<int>(level) << " needle " << needle;
      ASSERT_EQ(ByteSearcher(needle, true, level).Find(text), naiveNoCase(text, needle))
          << "level " << static_cast<int>(level) << " needle " << needle;
    }
  }
}

TEST(ByteSearchTest, NeverReadsPastTheEndOfTheText) {
  // The text ends where an inaccessible page begins: a load past its end faults.
  const GuardedPage page('a');
  ASSERT_TRUE(page.Ok());
  char* const guard = page.End();
  for (SimdLevel level : {SimdLevel::kScalar, SimdLevel::kSse2, SimdLevel::kAvx2}) {
    for (size_t n = 1; n <= 40; ++n) {
      for (bool ignoreCase : {false, true}) {
        // A run of "a" closed by "b" agrees with the text up to its last byte but never occurs in
        // it, so the search cannot end early on a hit and has to go on to the end of the text.
        const ByteSearcher searcher(std::string(n - 1, 'a') + "b", ignoreCase, level);
        // Each text ends exactly at the guard, whatever its size. Sizes below n also cover a
        // needle longer than the text, and size 0 an empty view.
        for (size_t size = 0; size <= 100; ++size) {
          ASSERT_EQ(searcher.Find(std::string_view(guard - size, size)), std::string_view::npos);
        }
      }
    }
    for (size_t size = 0; size <= 100; ++size) {
      ASSERT_EQ(CountByte(std::string_view(guard - size, size), 'a', level), size);
    }
  }
}

TEST(ByteSearchTest, CountsBytesAtEveryLengthAndAlignment) {
  std::mt19937 rng(7);
  std::string data(20000, 'x');
  for (char& c : data) c = (rng() % 5 == 0) ? '\n' : static_cast<char>(rng());
  std::fill_n(data.begin() + 10000, 9000, '\n');  // a lane's count must not wrap
  for (size_t start : {0, 1, 7, 31, 9999}) {
    // The short lengths lie around the 16- and 32-byte vector widths. The long ones reach and pass
    // 255 vectors, the most matches an 8-bit lane can count.
    for (size_t length : {0, 1, 15, 16, 17, 33, 255 * 16, 255 * 32 + 5, 19000}) {
      // substr cuts the length at the end of the data: from 9999, a length of 19000 gives 10,001
      // bytes. That part still holds the whole run of 9,000 line feeds, over 280 vectors of 32
      // bytes.
      const std::string_view part = std::string_view(data).substr(start, length);
      const auto expected = static_cast<size_t>(std::count(part.begin(), part.end(), '\n'));
      for (SimdLevel level : {SimdLevel::kScalar, SimdLevel::kSse2, SimdLevel::kAvx2}) {
        ASSERT_EQ(CountByte(part, '\n', level), expected) << start << " " << length;
      }
    }
  }
}
