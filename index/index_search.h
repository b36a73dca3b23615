// The index search: one keyword answered from an index file instead of a text
// scan, in one of twelve variants (whole word or forward match, exact or ignore
// case, one word, phrase or with keyword 2). It reads the index file and the
// posted dictionary lines and hands the lines that pass to a sink.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ProfileFile;
class ResultSink;

enum class IndexShape { kOneWord, kPhrase, kWithKeyword2 };

struct IndexVariant {
  bool wholeWord = true;  // else forward match
  bool ignoreCase = false;
  IndexShape shape = IndexShape::kOneWord;
};

// How the posted lines of a list are read. A long list's lines stand far
// apart in the file, so one thread mostly waits for the memory: helper threads
// read and test them in batches while the calling thread hands the entries on.
struct LineReading {
  // Threads that read a long list, the calling thread included: 1 reads every
  // line on the calling thread, 0 takes one per core (at most kMostThreads).
  int threads = 0;
  size_t threadedFrom = 4096;   // a list of fewer postings is read on the calling thread
  size_t batchPostings = 1024;  // posting records of one batch
  // With four helpers the calling thread's own share (cutting the list,
  // handing the entries on) is already most of a long list's time.
  static constexpr int kMostThreads = 5;
};

// Everything one index search looks for and how.
struct IndexQuery {
  IndexVariant variant;
  std::string keyword;     // looked up and tested; lower case when ignoring case
  std::string firstToken;  // the key of the phrase variant: the keyword's first word token
  std::string phrase;      // the keyword-1 text, blanks included: the phrase test looks for it
  std::vector<std::string> words2;  // keyword-2 list (lower case when ignoring case)
  int matchType2 = 0;
  bool notSearch = false;   // with keyword 2: the line must not hold it
  bool noExamples = false;  // postings of example lines give no entry
  bool tagForm = false;
  LineReading reading;
};

// The "FileID" table: which dictionary file a posting's file number names. It
// stands in the index settings file beside the index, or else in the settings
// file.
class FileIdTable {
 public:
  static constexpr std::string_view kFileIdSection = "FileID";

  explicit FileIdTable(ProfileFile& file) : m_file(file) {}
  // The path as stored (code page 932), empty when the number has no entry.
  std::string PathOf(int fileNumber);

 private:
  ProfileFile& m_file;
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
  LineTest(const IndexPlan& plan, const IndexQuery& query);

  // line is the posted line as read, its line feed still at its end.
  bool Passes(std::string_view line) const;

 private:
  bool Keyword2Holds(std::string_view text) const;

  IndexPlan::Test m_test;
  bool m_folded;
  const IndexQuery& m_query;
  mutable std::string m_foldedCopy;  // kept from line to line: no allocation per line
};

// One whole index search: opens the index file, checks its version (reporting
// another version for the variants without keyword 2), runs the variant's
// posting routine. A missing file does nothing; a file that ends early ends the
// search as if the rest were absent. The sink is asked to keep going once per
// node record, per block of the index file and per posting, and Stop ends the
// search there like a text scan, keeping what was found. False when it ended
// so, or because the sink took no more entries.
bool IndexSearch(const IndexQuery& query, const std::string& indexPath, FileIdTable& fileIds,
                 ResultSink& sink);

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
