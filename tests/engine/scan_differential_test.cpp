// The fast scanner against the plain reference scanner on generated dictionary
// files, over every combination of the switches, match types, list shapes and
// AND/NOT, and over block sizes small enough to put every kind of place at a
// block's end.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/text_scanner.h"
#include "rules/char_class.h"
#include "support/recording_sink.h"
#include "support/reference_scanner.h"
#include "support/temp_dir.h"

namespace {

// Deterministic generator of dictionary-like lines (the seed fixes every file).
class DictionaryGenerator {
 public:
  explicit DictionaryGenerator(uint32_t seed) : m_random(seed) {}

  size_t Below(size_t n) { return m_random() % n; }

  std::string Token() {
    static const std::vector<std::string> tokens = {
        "cat",
        "cats",
        "Cat",
        "CAT",
        "dog",
        "Dog",
        "apple",
        "Apple",
        "APPLE",
        "the",
        "a",
        "x",
        "tail",
        "'s",
        " ",
        " ",
        " ",
        " : ",
        ", ",
        ".",
        "-",
        "\x8e\xab\x8f\x91",  // 辞書
        "\x93\x64\x8e\x71",  // 電子 (the trail byte of 電 is 'd')
        "\x82\xf0",          // を
        "\x83\x41",          // ア (trail byte 'A')
        "\x83\x41pple",      // アpple: "Apple" from the trail byte on
        "\x83\x63"
        "at",                        // ツat: "cat" from the trail byte on
        "\x82\x81",                  // ａ
        "\x82\x60\x82\x90\x82\x90",  // Ａｐｐ
        "\x81\x40",                  // full-width space
        "\x81\x5b",                  // ー
        "\xb1\xc2",                  // ｱﾂ (half-width)
        "\x82\x9f\x82\xa0",          // ぁあ: holds 9F 82 across the two characters
        "\x9f\x82",                  // the kanji 9F 82 itself
        "\r",                        // a CR that no line feed follows
    };
    if (Below(60) == 0) {  // any byte but the end-of-file mark
      const char any = static_cast<char>(Below(255));
      return std::string(1, any == '\x1a' ? '\xff' : any);
    }
    return tokens[Below(tokens.size())];
  }

  // One line's text (no line end) of about the given length.
  std::string Text(size_t length) {
    std::string text;
    static const char* const marks[] = {"\x81\xa1", "\x81\x9c", "* "};  // ■ ● "* "
    if (Below(4) == 0) text = marks[Below(3)];
    while (text.size() < length) text += Token();
    if (Below(40) == 0) text.insert(Below(text.size() + 1), 1, '\0');
    return text;
  }

  std::string LineEnd() {
    const size_t r = Below(10);
    return r < 6 ? "\r\n" : (r < 9 ? "\n" : "\r\r\n");
  }

  // A line whose text is exactly `length` bytes, with a keyword near the piece
  // boundaries (often cut by one).
  std::string ExactLine(size_t length) {
    std::string text = Text(length);
    text.resize(length, 'z');
    for (size_t boundary = kPieceBytes; boundary < length; boundary += kPieceBytes) {
      const size_t at = boundary - std::min(boundary, Below(5));
      text.replace(at, std::min<size_t>(3, length - at), std::string("cat").substr(0, length - at));
    }
    return text;
  }

  std::string File(size_t lines, bool withEofMark) {
    std::string file;
    static const size_t exactLengths[] = {
        kPieceBytes - 1,     kPieceBytes, kPieceBytes + 1, 2 * kPieceBytes - 1, 2 * kPieceBytes,
        2 * kPieceBytes + 1, 15000};
    for (size_t i = 0; i < lines; ++i) {
      if (Below(150) == 0) {
        file += ExactLine(exactLengths[Below(std::size(exactLengths))]);
      } else {
        file += Text(Below(90));
      }
      file += LineEnd();
    }
    if (withEofMark) file.insert(file.size() - file.size() / 5, 1, '\x1a');
    return file + Text(20);  // the last line has no line end
  }

 private:
  std::mt19937 m_random;
};

struct WordLists {
  const char* name;
  std::vector<std::string> words;
};

const WordLists kWords1[] = {
    {"one word", {"cat"}},
    {"several words", {"\x8e\xab\x8f\x91", "apple", "\x83\x41", "x"}},  // 辞書, apple, ア, x
};
const WordLists kWords2[] = {
    {"no keyword 2", {}},
    {"one word", {"dog"}},
    {"several words", {"the", "\x82\xf0", "\x9f\x82"}},  // the, を, the kanji 9F 82
};

std::vector<std::string> Lowered(const std::vector<std::string>& words) {
  std::vector<std::string> lowered;
  for (const std::string& word : words) lowered.push_back(AnsiLower(word));
  return lowered;
}

std::string Describe(const ScanParams& p, size_t blockBytes) {
  std::string d = "block " + std::to_string(blockBytes);
  d += " words1 " + std::to_string(p.words1.size()) + " type " + std::to_string(p.matchType1);
  d += " words2 " + std::to_string(p.words2.size()) + " type " + std::to_string(p.matchType2);
  d += p.notSearch ? " NOT" : " AND";
  if (p.tagForm) d += " tag";
  if (p.ignoreCase) d += " ignore-case";
  if (p.skipTranslation) d += " skip-translation";
  if (p.noExamples) d += " no-examples";
  return d;
}

enum class Coverage {
  kEvery,    // every combination
  kPaired,   // the switches and list shapes crossed, the two match types paired
  kSampled,  // two requests per combination of the switches, for the slow small blocks
};

// Whether the sampled coverage takes a request: per combination of the
// switches, one with keyword 1 alone and one with both keywords, the list
// shapes, match types and AND/NOT turning with the switches.
bool Sampled(int flags, size_t list1, size_t list2, int type1, bool notSearch) {
  if (list2 == 0) return list1 == static_cast<size_t>(flags % 2) && type1 == flags % 4;
  return list1 == static_cast<size_t>((flags + 1) % 2) &&
         list2 == static_cast<size_t>(1 + flags / 4 % 2) && type1 == (flags + 1) % 4 &&
         notSearch == (flags >= 8);
}

std::vector<ScanParams> Requests(Coverage coverage) {
  std::vector<ScanParams> requests;
  for (int flags = 0; flags < 16; ++flags) {
    for (size_t list1 = 0; list1 < std::size(kWords1); ++list1) {
      for (size_t list2 = 0; list2 < std::size(kWords2); ++list2) {
        for (int type1 = 0; type1 < 4; ++type1) {
          for (int type2 = 0; type2 < 4; ++type2) {
            for (bool notSearch : {false, true}) {
              const bool keyword2 = !kWords2[list2].words.empty();
              if (!keyword2 && (notSearch || type2 != 0)) continue;
              if (coverage != Coverage::kEvery && keyword2 && type2 != (type1 + 1) % 4) continue;
              if (coverage == Coverage::kSampled &&
                  !Sampled(flags, list1, list2, type1, notSearch)) {
                continue;
              }
              ScanParams p;
              p.tagForm = flags & 1;
              p.ignoreCase = flags & 2;
              p.skipTranslation = flags & 4;
              p.noExamples = flags & 8;
              p.words1 = kWords1[list1].words;
              p.words2 = kWords2[list2].words;
              if (p.ignoreCase) {
                p.words1 = Lowered(p.words1);
                p.words2 = Lowered(p.words2);
              }
              p.matchType1 = type1;
              p.matchType2 = type2;
              p.notSearch = notSearch;
              requests.push_back(p);
            }
          }
        }
      }
    }
  }
  return requests;
}

// Compares the fast scanner with the reference on one file; stops at the first
// difference, which it reports with the request and the first unequal entry.
void ExpectSameEntries(const std::string& path, const std::vector<ScanParams>& requests,
                       std::initializer_list<size_t> blockSizes, size_t* hitsSeen) {
  for (const ScanParams& params : requests) {
    RecordingSink reference;
    ReferenceScanTextFile(path, params, reference);
    *hitsSeen += reference.entries.size();
    for (size_t blockBytes : blockSizes) {
      RecordingSink fast;
      ScanTextFile(path, params, fast, blockBytes);
      if (fast.entries == reference.entries) continue;
      size_t i = 0;
      while (i < fast.entries.size() && i < reference.entries.size() &&
             fast.entries[i] == reference.entries[i]) {
        ++i;
      }
      ADD_FAILURE() << Describe(params, blockBytes) << ": " << fast.entries.size()
                    << " entries instead of " << reference.entries.size()
                    << ", first difference at entry " << i << ": "
                    << (i < fast.entries.size() ? fast.entries[i].substr(0, 200) : "(none)")
                    << " instead of "
                    << (i < reference.entries.size() ? reference.entries[i].substr(0, 200)
                                                     : "(none)");
      return;
    }
  }
}

class ScanDifferentialTest : public ::testing::Test {
 protected:
  TempDir m_dir;
};

}  // namespace

TEST_F(ScanDifferentialTest, MixedDictionaryEveryCombination) {
  DictionaryGenerator generator(1);
  const std::string path = m_dir.Write("mixed.txt", generator.File(500, false));
  size_t hits = 0;
  ExpectSameEntries(path, Requests(Coverage::kEvery), {4099, size_t{1} << 20}, &hits);
  EXPECT_GT(hits, 10000u);  // the requests find something to compare
}

TEST_F(ScanDifferentialTest, SmallBlocksAndAnEndOfFileMark) {
  DictionaryGenerator generator(2);
  const std::string path = m_dir.Write("eof.txt", generator.File(500, true));
  size_t hits = 0;
  ExpectSameEntries(path, Requests(Coverage::kPaired), {1000}, &hits);
  ExpectSameEntries(path, Requests(Coverage::kSampled), {61, 64}, &hits);
  EXPECT_GT(hits, 1000u);
}

TEST_F(ScanDifferentialTest, LinesOfEveryLengthAroundThePieceSize) {
  // Line texts from 6,113 to 6,121 and 12,230 to 12,238 bytes, with each kind
  // of line end, so that the CR of a CR LF pair falls on every side of a piece
  // boundary and of a block boundary.
  DictionaryGenerator generator(3);
  std::string file;
  for (size_t base : {kPieceBytes, 2 * kPieceBytes}) {
    for (size_t length = base - 4; length <= base + 4; ++length) {
      for (const char* end : {"\n", "\r\n", "\r\r\n"}) file += generator.ExactLine(length) + end;
      file += "cat\r\n";
    }
  }
  file += std::string(30000, 'c') + "\r\n" + generator.ExactLine(kPieceBytes);  // no line end
  const std::string path = m_dir.Write("lengths.txt", file);
  size_t hits = 0;
  ExpectSameEntries(path, Requests(Coverage::kSampled), {64, 6117, 6118, size_t{1} << 20}, &hits);
  EXPECT_GT(hits, 1000u);
}

TEST_F(ScanDifferentialTest, OneHugeLine) {
  // A single line of 200,000 bytes without any line feed: the window never
  // holds the line's start, yet every piece is numbered and cut exactly.
  DictionaryGenerator generator(4);
  const std::string path = m_dir.Write("huge.txt", generator.Text(200000));
  size_t hits = 0;
  ExpectSameEntries(path, Requests(Coverage::kSampled), {4096, size_t{1} << 20}, &hits);
  EXPECT_GT(hits, 500u);
}
