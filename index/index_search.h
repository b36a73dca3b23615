// The index search: one keyword answered from an index file instead of a text
// scan, in one of twelve variants (whole word or forward match, exact or ignore
// case, one word, phrase or with keyword 2).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CNarudicDoc;

enum class IndexShape { kOneWord, kPhrase, kWithKeyword2 };

struct IndexVariant {
  bool wholeWord = true;  // else forward match
  bool ignoreCase = false;
  IndexShape shape = IndexShape::kOneWord;
};

// What a variant looks up and which posted lines become entries.
struct IndexPlan {
  enum Test { kEveryLine, kKeyword, kPhrase, kKeyword2, kKeywordThenKeyword2 };
  bool hasPostingRoutine = true;  // forward match with ignore case has none: it adds nothing
  bool keyIsFirstToken = false;   // phrases are looked up by their first token
  Test test = kEveryLine;
  bool onFoldedCopy = false;  // the test runs on a lower-cased copy of the line
};

IndexPlan PlanOf(IndexVariant variant);

// The line test of one posting routine, with the texts it looks for.
class LineTest {
 public:
  LineTest(const IndexPlan& plan, std::string_view keyword, const CNarudicDoc& doc);

  // line is the posted line as read, its line feed still at its end.
  bool Passes(std::string_view line) const;

 private:
  bool Keyword2Holds(std::string_view text) const;

  IndexPlan::Test m_test;
  bool m_folded;
  std::string m_keyword;
  std::string m_phrase;  // the keyword-1 text, blanks included
  std::vector<std::string> m_words2;
  int m_matchType2;
  bool m_notSearch;
};

// One whole index search for the document: opens the index file, checks its
// version (reporting another version for the variants without keyword 2), runs
// the variant's posting routine and updates the views. A missing file does
// nothing; a file that ends early ends the search as if the rest were absent.
void IndexSearch(CNarudicDoc& doc, IndexVariant variant, std::string_view keyword,
                 const std::string& indexPath);

// The index letter of a word whose first byte is c: '_' for a digit, the letter
// itself for an ASCII letter, '#' for any other byte.
char IndexLetter(unsigned char c);
// indexDir + "$$TMP$$." + the index letter of firstByte.
std::string IndexFilePath(std::string_view indexDir, unsigned char firstByte);
// indexDir + "zvqindex.ini" when that file can be opened for reading, else "".
std::string FindIndexSettings(std::string_view indexDir);

// The message for an index file of another version.
inline constexpr std::string_view kIndexVersionMessage =
    "このバージョンのインデックスファイルには対応しておりません。m(__)m\n"
    "対応したLEXTOOL.EXEを入手の上、インデックスを作り直してください。";
