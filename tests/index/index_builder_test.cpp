#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "engine/text_scanner.h"
#include "index/index_builder.h"
#include "index/index_search.h"
#include "index/index_stream.h"
#include "index/index_writer.h"
#include "index/string_tree_index.h"
#include "index/word_token.h"
#include "platform/cp932.h"
#include "rules/char_class.h"
#include "support/engine_fixture.h"
#include "support/recording_sink.h"

namespace {

// The "FileID" section of an index settings file: its first section, up to
// the blank line before the next.
std::string FileIdTable(const std::string& path) {
  const std::string text = TempDir::Read(path);
  return text.substr(0, text.find("\n\n[") + 1);
}

namespace fs = std::filesystem;

// Reads a whole index file the way a strict reader would and checks every rule
// a writer keeps; the words with their postings, in the file's tree order.
struct CheckedIndex {
  std::vector<std::pair<std::string, std::vector<COffset>>> inOrder;
  size_t depth = 0;
};

class IndexChecker {
 public:
  IndexChecker(const std::string& bytes, char letter, size_t fileCount)
      : m_bytes(bytes), m_letter(letter), m_fileCount(fileCount) {}

  CheckedIndex Check() {
    CheckedIndex out;
    EXPECT_EQ(U8(), kIndexVersion);
    Node(out, 1);
    EXPECT_EQ(m_pos, m_bytes.size()) << "nothing may follow the root's tree";
    for (size_t i = 1; i < out.inOrder.size(); ++i) {
      EXPECT_TRUE(IndexWordLess(out.inOrder[i - 1].first, out.inOrder[i].first))
          << "tree order, each word once: " << out.inOrder[i].first;
    }
    return out;
  }

 private:
  uint32_t Get(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      EXPECT_LT(m_pos, m_bytes.size()) << "the file ends inside a record";
      if (m_pos >= m_bytes.size()) return 0;
      v |= static_cast<uint32_t>(static_cast<unsigned char>(m_bytes[m_pos++])) << (8 * i);
    }
    return v;
  }
  uint8_t U8() { return static_cast<uint8_t>(Get(1)); }

  // Recursion is fine here: the trees checked are the builder's balanced ones.
  void Node(CheckedIndex& out, size_t depth) {
    out.depth = std::max(out.depth, depth);
    const uint8_t length = U8();
    EXPECT_GE(length, 2);
    const std::string field = m_bytes.substr(m_pos, length);
    m_pos += length;
    ASSERT_EQ(field.back(), '\0');
    const std::string word = field.substr(0, field.size() - 1);
    EXPECT_EQ(word.find('\0'), std::string::npos);
    EXPECT_EQ(IndexLetter(static_cast<unsigned char>(word[0])) | 0x20, m_letter | 0x20) << word;
    const uint32_t count = Get(4);
    std::vector<COffset> postings;
    for (uint32_t v = Get(4); v != kPostingsEndMark && m_pos < m_bytes.size(); v = Get(4)) {
      COffset p;
      p.Offset = static_cast<int32_t>(v);
      p.LineNumber = Get(4);
      p.FileID = static_cast<int16_t>(Get(2));
      p.Type = U8();
      EXPECT_GE(p.Offset, 0);
      EXPECT_GE(p.FileID, 0);
      EXPECT_LT(static_cast<size_t>(p.FileID), m_fileCount);
      if (!postings.empty()) {
        const COffset& last = postings.back();
        EXPECT_TRUE(last.FileID < p.FileID ||
                    (last.FileID == p.FileID && last.LineNumber < p.LineNumber))
            << "postings in file and line order, one per line: " << word;
      }
      postings.push_back(p);
    }
    EXPECT_GE(postings.size(), 1u);
    EXPECT_EQ(count, postings.size()) << word;
    const uint8_t first = U8();
    EXPECT_LE(first, 1);
    if (first) Node(out, depth + 1);
    out.inOrder.emplace_back(word, std::move(postings));
    const uint8_t second = U8();
    EXPECT_LE(second, 1);
    if (second) Node(out, depth + 1);
  }

  const std::string& m_bytes;
  size_t m_pos = 0;
  char m_letter;
  size_t m_fileCount;
};

// Every run of single-byte ASCII letters and digits in a file, walking characters.
std::set<std::string> AlnumRuns(std::string_view text) {
  std::set<std::string> runs;
  auto alnum = [](unsigned char c) { return std::isalnum(c) != 0; };
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c)) {
      i += 2;
    } else if (alnum(c)) {
      const size_t start = i;
      while (i < text.size() && alnum(static_cast<unsigned char>(text[i]))) ++i;
      runs.insert(std::string(text.substr(start, i - start)));
    } else {
      ++i;
    }
  }
  return runs;
}

// Keywords that the index attempt takes as one word: stretches of a file's
// lines without double-byte characters or blanks at their ends that the word
// tokenizer reads as a single token of their whole length ("it's", "3.14",
// "1,000 3", "8.3", also "3.1" and "00"); every one found, or when there are more
// than wanted, an even sample of them.
std::set<std::string> OneTokenKeywords(std::string_view text, size_t wanted) {
  std::set<std::string> found;
  for (size_t begin = 0; begin < text.size();) {
    if (IsLeadByte(static_cast<unsigned char>(text[begin]))) {
      begin += 2;
      continue;
    }
    size_t end = begin;
    while (end < text.size() && !IsLeadByte(static_cast<unsigned char>(text[end])) &&
           text[end] != '\n' && text[end] != '\r' && text[end] != '\0') {
      ++end;
    }
    for (size_t start = begin; start < end; ++start) {
      for (size_t n = 1; n <= 12 && start + n <= end; ++n) {
        const std::string_view word = text.substr(start, n);
        WordTokenizer tokens(word);
        const std::optional<std::string_view> token = tokens.NextWordToken();
        if (token && token->size() == n && !tokens.NextWordToken()) found.emplace(word);
      }
    }
    begin = std::max(end, begin + 1);
  }
  std::set<std::string> sample;
  size_t i = 0;
  const size_t step = std::max<size_t>(1, found.size() / wanted);
  for (const std::string& word : found) {
    if (i++ % step == 0) sample.insert(word);
  }
  return sample;
}

// The line text of a tagged entry: after the first ") ", without its CR LF.
std::string_view LineOf(std::string_view entry) {
  entry.remove_suffix(2);
  return entry.substr(entry.find(") ") + 2);
}

class IndexBuilderTest : public ::testing::Test, public EngineFixture {
 protected:
  std::string Build(const std::vector<std::string>& files, const std::string& name = "index") {
    std::vector<IndexSource> sources;
    for (const std::string& f : files) sources.push_back({f, true});
    std::string error;
    EXPECT_TRUE(BuildIndex(sources, dir.Path() + name, nullptr, &report, &error)) << error;
    return dir.Path() + name + "/";
  }

  // The index search's entries for a keyword against the text scan's over the
  // same files, with the skip-translation switch on and whole-word matching.
  void ExpectSameEntries(const std::string& indexDir, const std::vector<std::string>& files,
                         const std::string& keyword, bool ignoreCase, bool noExamples) {
    const std::string word = ignoreCase ? AnsiLower(keyword) : keyword;
    doc.Results().Reset();
    doc.m_tagForm = true;
    doc.m_request.noExamples = noExamples;
    doc.m_indexSettingsPath = indexDir + "zvqindex.ini";
    doc.SearchIndex({true, ignoreCase, IndexShape::kOneWord}, word,
                    IndexFilePath(indexDir, static_cast<unsigned char>(word[0])));

    ScanParams params;
    params.words1 = {word};
    params.matchType1 = kMatchWholeWord;
    params.ignoreCase = ignoreCase;
    params.skipTranslation = true;
    params.noExamples = noExamples;
    params.tagForm = true;
    RecordingSink sink;
    for (const std::string& file : files) ScanTextFile(file, params, sink);

    std::vector<std::string> indexed = Entries();
    if (!ignoreCase && AnsiLower(keyword) == keyword) {
      // The one place where the two must part: an exact search for a word in
      // lower case looks up the same node as the search ignoring case, which
      // also holds the lines whose head part has the word only in other
      // letter cases; its line test, which sees the whole line, then accepts
      // those where the translation part has the word exactly as typed.
      std::erase_if(indexed, [&](const std::string& entry) {
        const std::string_view line = LineOf(entry);
        std::string head(line.substr(0, line.find(" : ")));
        if (HasAcceptedOccurrence(head, keyword, kMatchWholeWord)) return false;
        FoldAsciiCase(head);
        return HasAcceptedOccurrence(head, keyword, kMatchWholeWord) &&
               HasAcceptedOccurrence(line, keyword, kMatchWholeWord);
      });
    }
    if (indexed == sink.entries) return;
    // Entries may be pieces of 6,117 bytes: show where they part, shortened.
    size_t at = 0;
    while (at < indexed.size() && at < sink.entries.size() && indexed[at] == sink.entries[at]) ++at;
    auto shown = [&](const std::vector<std::string>& list) {
      return at < list.size() ? list[at].substr(0, 120) : std::string("(none)");
    };
    ADD_FAILURE() << "keyword " << keyword.substr(0, 40)
                  << (ignoreCase ? " ignoring case" : " exact")
                  << (noExamples ? ", no examples" : "") << ": index " << indexed.size()
                  << " entries, scan " << sink.entries.size() << "; entry " << at
                  << "\n  index: " << shown(indexed) << "\n  scan:  " << shown(sink.entries);
  }

  void ExpectIndexAgreesWithScan(const std::vector<std::string>& files,
                                 const std::set<std::string>& leaveOut = {}) {
    const std::string indexDir = Build(files);
    std::set<std::string> keywords = {"zzz", "absent", "Q"};
    for (const std::string& file : files) {
      for (const std::string& word : OneTokenKeywords(TempDir::Read(file), 150)) {
        if (!leaveOut.count(AnsiLower(word))) keywords.insert(word);
      }
      for (const std::string& run : AlnumRuns(TempDir::Read(file))) {
        // A node holds a word of at most 254 bytes; longer ones cannot be found.
        if (run.size() > kMaxIndexWordBytes || leaveOut.count(AnsiLower(run))) continue;
        keywords.insert(run);
        keywords.insert(AnsiUpper(run));
      }
    }
    for (const std::string& keyword : keywords) {
      for (bool ignoreCase : {false, true}) {
        for (bool noExamples : {false, true}) {
          ExpectSameEntries(indexDir, files, keyword, ignoreCase, noExamples);
        }
      }
    }
    EXPECT_TRUE(ui.messages.empty());
  }

  IndexBuildReport report;
};

// Lines of mixed ASCII and Japanese text with the shapes that matter: marks,
// head and translation parts, examples, punctuation around words, double-byte
// characters whose trail byte looks like a letter or digit, CR LF, LF and lone
// CR line ends, zero bytes, a line of exactly one piece.
std::string GeneratedDictionary(std::mt19937& random, int lines) {
  const char* const words[] = {"cat",   "Cat",  "CAT",    "cats",  "dog",      "a",      "I",
                               "it's",  "3.14", "1,000",  "x9",    "9x",       "well",   "known",
                               "Apple", "pie",  "e-mail", "A1",    "b2b",      "OK",     "One's",
                               "8.3",   "2.5",  "10",     "Isn't", "1108.8.3", "o'clock"};
  const char* const japanese[] = {
      "\x94\x4c",  // 猫
      "\x83\x41",  // ア (trail byte 'A')
      "\x83\x5c",  // ソ (trail byte '\')
      "\x8a\x61",  // 漢 range, trail byte 'a'
      "\x82\x60",  // Ａ (full-width)
      "\xb1\xb2",  // ｱｲ half-width
      "\x81\x40",  // full-width space
      "\x81\x5b",  // ー
  };
  const char* const gaps[] = {" ", " ", " ", ", ", "-", "(", ")", ".", "/", "\t", "'", ""};
  auto pick = [&](auto& list) { return std::string(list[random() % std::size(list)]); };
  auto phrase = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      s += random() % 4 == 0 ? pick(japanese) : pick(words);
      s += pick(gaps);
    }
    return s;
  };
  std::string out;
  for (int i = 0; i < lines; ++i) {
    std::string line;
    switch (random() % 8) {
      case 0:
        line = "* ";
        break;
      case 1:
        line = "\x81\xa1";
        break;  // ■
      case 2:
        line = "\x81\x9c";
        break;  // ●
      default:
        break;
    }
    line += phrase(1 + static_cast<int>(random() % 4));
    if (random() % 4 != 0) line += " : " + phrase(static_cast<int>(random() % 5));
    if (random() % 40 == 0) line.insert(random() % line.size(), 1, '\0');
    if (random() % 40 == 0) line.insert(random() % line.size(), 1, '\r');
    if (random() % 150 == 0) line = "pad " + std::string(kPieceBytes - 8, 'z') + " cat";
    const int end = static_cast<int>(random() % 10);
    out += line + (end == 0 ? "\n" : "\r\n");
  }
  if (random() % 2) out += "last cat line without an end";
  return out;
}

TEST_F(IndexBuilderTest, EveryIndexFileKeepsTheRulesOfTheFormat) {
  std::mt19937 random(7);
  const std::vector<std::string> files = {dir.Write("a.dic", GeneratedDictionary(random, 400)),
                                          dir.Write("b.dic", GeneratedDictionary(random, 400))};
  const std::string indexDir = Build(files);
  EXPECT_EQ(report.files, 2u);
  size_t words = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(indexDir)) {
    const std::string name = entry.path().filename();
    if (name == "zvqindex.ini") continue;
    ASSERT_TRUE(name.starts_with("$$TMP$$.") && name.size() == 9) << name;
    const char letter = name.back();
    EXPECT_TRUE(letter == '_' || letter == '#' || (letter >= 'a' && letter <= 'z')) << name;
    const CheckedIndex checked = IndexChecker(TempDir::Read(entry.path()), letter, 2).Check();
    words += checked.inOrder.size();
    // Balanced: no deeper than a complete tree of as many nodes.
    EXPECT_LE(checked.depth, static_cast<size_t>(std::log2(checked.inOrder.size())) + 1) << name;
  }
  EXPECT_EQ(words, report.words);
  EXPECT_GT(words, 20u);
  EXPECT_EQ(FileIdTable(indexDir + "zvqindex.ini"),
            "[FileID]\n0=" + files[0] + "\n1=" + files[1] + "\n");
}

TEST_F(IndexBuilderTest, PostingsNameTheScansPiecesWithTheirOffsetsAsStored) {
  // "* " marks an example; a line of 6,117 bytes gives a second, empty piece;
  // a longer line arrives in pieces, each counted.
  const std::string longLine = std::string(kPieceBytes - 4, 'x') + " cat" + "tail dog";
  const std::string text = "cat : one\r\n* cat example\r\n" + std::string(kPieceBytes - 4, 'y') +
                           " cat\r\n" + longLine + "\r\nCat\n";
  const std::string file = dir.Write("d.dic", text);
  const std::string indexDir = Build({file});
  std::map<std::string, std::vector<COffset>> postings;
  for (char letter : {'c', 't'}) {
    const std::string name = std::string("$$TMP$$.") + letter;
    const CheckedIndex c = IndexChecker(TempDir::Read(indexDir + name), letter, 1).Check();
    postings.insert(c.inOrder.begin(), c.inOrder.end());
  }
  const uint32_t third = 11 + 15;
  const uint32_t longStart = third + static_cast<uint32_t>(kPieceBytes) + 2;
  const std::vector<std::tuple<int32_t, uint32_t, uint8_t>> expectCat = {
      {0, 1, 0},
      {11, 2, 2},
      {third, 3, 0},
      {longStart, 5, 0},
      {longStart + static_cast<int32_t>(kPieceBytes) + 8 + 2, 7, 0}};
  std::vector<std::tuple<int32_t, uint32_t, uint8_t>> gotCat;
  for (const COffset& p : postings["cat"]) gotCat.emplace_back(p.Offset, p.LineNumber, p.Type);
  EXPECT_EQ(gotCat, expectCat);
  ASSERT_EQ(postings["Cat"].size(), 1u);
  EXPECT_EQ(postings["Cat"][0].LineNumber, 7u);
  // The second piece of the long line is line 6, at its own offset; "cattail"
  // straddles the two pieces and is no word of either.
  ASSERT_EQ(postings["tail"].size(), 1u);
  EXPECT_EQ(postings["tail"][0].LineNumber, 6u);
  EXPECT_EQ(postings["tail"][0].Offset, static_cast<int32_t>(longStart + kPieceBytes));
  EXPECT_EQ(postings.count("cattail"), 0u);
}

TEST_F(IndexBuilderTest, IndexSearchesAgreeWithTheTextScanOnTheSampleDictionary) {
  const fs::path sample = fs::path(WORDPROBE_SOURCE_DIR) / "data/sample/main";
  if (!fs::exists(sample)) GTEST_SKIP() << "no sample dictionary";
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(sample)) {
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  ExpectIndexAgreesWithScan(files);
}

TEST_F(IndexBuilderTest, IndexSearchesAgreeWithTheTextScanOnGeneratedFiles) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::vector<std::string> files;
    for (int i = 0; i < 2; ++i) {
      files.push_back(dir.Write("gen" + std::to_string(seed) + "_" + std::to_string(i) + ".dic",
                                GeneratedDictionary(random, 300)));
    }
    ExpectIndexAgreesWithScan(files);
  }
}

TEST_F(IndexBuilderTest, LinesLongerThanOnePieceLeaveTheOtherLinesInAgreement) {
  std::mt19937 random(11);
  auto lines = [&] { return GeneratedDictionary(random, 50) + "\r\n"; };
  std::string text = lines();
  text += "long " + std::string(10000, 'q') + " qq\r\n";
  text += lines();
  text += std::string(kPieceBytes * 2 + 5, 'q') + "\r\n";
  text += lines();
  ExpectIndexAgreesWithScan({dir.Write("long.dic", text)},
                            {"long", "qq", std::string(kPieceBytes, 'q')});
}

TEST_F(IndexBuilderTest, AnIndexOnlyFolderIsReplacedAsAWhole) {
  const std::string one = dir.Write("one.dic", "alpha : x\r\nquartz : y\r\n");
  const std::string two = dir.Write("two.dic", "beta : x\r\n");
  const std::string indexDir = Build({one});
  EXPECT_TRUE(fs::exists(indexDir + "$$TMP$$.q"));
  dir.Write("index/$$TMP$$.Q", "old capital-letter file");

  Build({two, two, one});  // a repeated path is indexed once
  EXPECT_FALSE(fs::exists(indexDir + "$$TMP$$.Q"));
  EXPECT_TRUE(fs::exists(indexDir + "$$TMP$$.q"));
  EXPECT_TRUE(fs::exists(indexDir + "$$TMP$$.b"));
  EXPECT_EQ(FileIdTable(indexDir + "zvqindex.ini"), "[FileID]\n0=" + two + "\n1=" + one + "\n");
  // Nothing of the work is left beside the index.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".wordprobe-index")) << entry.path();
  }
}

TEST_F(IndexBuilderTest, AFolderSharedWithOtherFilesKeepsThem) {
  const std::string shared = dir.Path() + "shared/";
  dir.Write("shared/keep.txt", "not an index file");
  dir.Write("shared/$$TMP$$.z", "stale");
  const std::string file = dir.Write("shared/d.dic", "alpha : x\r\n");
  Build({file}, "shared");
  EXPECT_EQ(TempDir::Read(shared + "keep.txt"), "not an index file");
  EXPECT_EQ(TempDir::Read(shared + "d.dic"), "alpha : x\r\n");
  EXPECT_FALSE(fs::exists(shared + "$$TMP$$.z"));
  EXPECT_TRUE(fs::exists(shared + "$$TMP$$.a"));
}

TEST_F(IndexBuilderTest, AFailedBuildLeavesTheOldIndex) {
  const std::string one = dir.Write("one.dic", "alpha : x\r\n");
  const std::string indexDir = Build({one});
  const std::string before = TempDir::Read(indexDir + "$$TMP$$.a");

  std::string error;
  const std::vector<IndexSource> unusable = {{dir.Path() + "missing.dic", true},
                                             {dir.Path() + "line\nbreak.dic", true}};
  EXPECT_FALSE(BuildIndex(unusable, indexDir, nullptr, &report, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(report.warnings.size(), 2u);
  EXPECT_EQ(TempDir::Read(indexDir + "$$TMP$$.a"), before);
  EXPECT_FALSE(BuildIndex({{one, true}}, dir.Path() + "no/such/parent", nullptr, &report, &error));
}

// The hidden work folders beside the index: what a build leaves when it is
// stopped, and which left-overs of earlier builds the next build removes.
std::vector<std::string> WorkNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.starts_with(".wordprobe-index")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(IndexBuilderTest, AStoppedBuildLeavesTheOldIndexAndNoWorkFolder) {
  const std::string one = dir.Write("one.dic", "alpha : x\r\n");
  const std::string indexDir = Build({one});
  const std::string before = TempDir::Read(indexDir + "$$TMP$$.a");
  for (int stopAt = 1; stopAt <= 3; ++stopAt) {  // during the text, before a letter
    int calls = 0;
    std::string error;
    const std::string two = dir.Write("two.dic", "beta : y\r\n");
    EXPECT_FALSE(BuildIndex(
        {{two, true}}, indexDir, [&](uint64_t, uint64_t) { return ++calls < stopAt; }, &report,
        &error));
    EXPECT_EQ(error, "stopped");
    EXPECT_EQ(calls, stopAt);
    EXPECT_EQ(TempDir::Read(indexDir + "$$TMP$$.a"), before);
    EXPECT_TRUE(WorkNames(dir.Path()).empty());
  }
}

TEST_F(IndexBuilderTest, WorkFoldersOfEarlierBuildsGoOnceNoBuildHoldsThem) {
  const std::string p = dir.Path();
  const auto folder = [&](const std::string& name, bool withLock, time_t age) {
    dir.Write(name + "/.spoola", "spooled");
    dir.Write(name + "/$$TMP$$.a", "half an index");
    if (withLock) dir.Write(name + ".lock", "");
    const timespec when[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (p + name).c_str(), when, 0), 0);
  };
  folder(".wordprobe-index-killed", true, 100);    // its build was killed: removed
  folder(".wordprobe-index-oldone", false, 100);   // from a build that kept no lock: removed
  folder(".wordprobe-index-inuse1", true, 100);    // a build still holds its lock: kept
  folder(".wordprobe-index-future", false, -100);  // not older than this build: kept
  folder(".wordprobe-index-other", false, 100);    // not a name a build gives: kept
  const int held = open((p + ".wordprobe-index-inuse1.lock").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  Build({dir.Write("one.dic", "alpha : x\r\n")});
  EXPECT_EQ(WorkNames(p), (std::vector<std::string>{
                              ".wordprobe-index-future",
                              ".wordprobe-index-inuse1",
                              ".wordprobe-index-inuse1.lock",
                              ".wordprobe-index-other",
                          }));
  close(held);
}

TEST_F(IndexBuilderTest, TheWriterRefusesNodesThatBreakTheRules) {
  const COffset good{0, 1, 0, 0};
  const COffset negativeOffset{-1, 1, 0, 0};
  const COffset negativeFile{0, 1, -1, 0};
  const std::string longWord(kMaxIndexWordBytes + 1, 'w');
  const std::string longest(kMaxIndexWordBytes, 'w');
  const struct {
    std::vector<CINode> nodes;
    bool ok;
  } cases[] = {
      {{{"b", std::span(&good, 1)}, {"a", std::span(&good, 1)}}, false},  // out of order
      {{{"a", std::span(&good, 1)}, {"a", std::span(&good, 1)}}, false},  // repeated
      {{{"A", std::span(&good, 1)}, {"a", std::span(&good, 1)}}, true},   // ties by byte order
      {{{"a", {}}}, false},
      {{{"", std::span(&good, 1)}}, false},
      {{{std::string_view("a\0b", 3), std::span(&good, 1)}}, false},
      {{{longWord, std::span(&good, 1)}}, false},
      {{{longest, std::span(&good, 1)}}, true},
      {{{"a", std::span(&negativeOffset, 1)}}, false},
      {{{"a", std::span(&negativeFile, 1)}}, false},
  };
  for (const auto& c : cases) {
    StringSink sink;
    std::string error;
    EXPECT_EQ(WriteIndexFile(c.nodes, sink, &error), c.ok) << error;
    if (c.ok) {
      IndexChecker(sink.Bytes(), c.nodes[0].Word[0], 1).Check();
      EXPECT_EQ(static_cast<unsigned char>(sink.Bytes()[1]), c.nodes[0].Word.size() + 1);
    }
  }
}

}  // namespace

namespace {

// The words of an index file's node records in stored order: after each
// record's end mark come child flags, 0s closing subtrees, until a 1 that
// says a record follows.
std::vector<std::string> StoredWords(const std::string& bytes) {
  std::vector<std::string> words;
  size_t at = 1;
  while (at < bytes.size()) {
    const size_t length = static_cast<unsigned char>(bytes[at]);
    words.emplace_back(bytes.substr(at + 1, length - 1));
    at += 1 + length + 4;
    while (bytes.compare(at, 4, "\xFF\xFF\xFF\xFF") != 0) at += kPostingBytes;
    at += 4;
    while (at < bytes.size() && bytes[at++] == 0) {
    }
  }
  return words;
}

}  // namespace

TEST_F(IndexBuilderTest, LargeNodesFollowTheTreeFewestPostingsFirst) {
  const auto postings = [](size_t n) { return std::vector<COffset>(n, COffset{0, 1, 0, 0}); };
  const std::vector<std::vector<COffset>> lists = {postings(1), postings(5), postings(1),
                                                   postings(3), postings(1)};
  const char* const words[] = {"ant", "bee", "cat", "dog", "eel"};
  std::vector<CINode> nodes;
  for (size_t i = 0; i < lists.size(); ++i) nodes.push_back({words[i], lists[i]});
  const struct {
    size_t largeNodePostings;
    std::vector<std::string> stored;
  } cases[] = {
      {kLargeNodePostings, {"cat", "ant", "bee", "dog", "eel"}},  // the balanced tree alone
      {2, {"cat", "ant", "eel", "dog", "bee"}},
      {0, {"ant", "cat", "eel", "dog", "bee"}},  // all large: a chain and no tree
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.largeNodePostings);
    StringSink out;
    std::string error;
    ASSERT_TRUE(WriteIndexFile(nodes, out, &error, c.largeNodePostings)) << error;
    EXPECT_EQ(StoredWords(out.Bytes()), c.stored);
    const std::string path = dir.Write("$$TMP$$.a", out.Bytes());
    for (const char* word : words) {  // every word is found, and nothing else
      IndexStream stream;
      ASSERT_TRUE(stream.Open(path));
      uint8_t version;
      ASSERT_TRUE(stream.ReadU8(version));
      RecordingSink sink;
      EXPECT_TRUE(CStringTreeIndex().FindWord(stream, word, sink)) << word;
    }
    IndexStream stream;
    ASSERT_TRUE(stream.Open(path));
    uint8_t version;
    ASSERT_TRUE(stream.ReadU8(version));
    RecordingSink sink;
    EXPECT_FALSE(CStringTreeIndex().FindWord(stream, "fox", sink));
    EXPECT_EQ(stream.Consumed(), out.Bytes().size());  // the whole file, no byte more
  }
}

TEST_F(IndexBuilderTest, AWordOfManyLinesIsStoredLastAndStillAgreesWithTheScan) {
  std::string text;
  for (size_t i = 0; i <= kLargeNodePostings; ++i) {
    text += "cat " + std::to_string(i % 7) + " : \x94\x4c\r\n";       // cat N : 猫
    if (i % 100 == 0) text += "Crow : \x83\x4a\x83\x89\x83\x58\r\n";  // Crow : カラス
  }
  const std::string file = dir.Write("many.dic", text);
  const std::string indexDir = Build({file});
  const std::vector<std::string> stored = StoredWords(TempDir::Read(indexDir + "$$TMP$$.c"));
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored.back(), "cat");
  EXPECT_EQ(std::count(stored.begin(), stored.end(), "cat"), 1);
  for (const char* keyword : {"cat", "Crow", "crow", "CAT"}) {
    for (bool ignoreCase : {false, true})
      ExpectSameEntries(indexDir, {file}, keyword, ignoreCase, false);
  }
}

TEST_F(IndexBuilderTest, LinesOfCountlessWordsLeaveTheLinesAfterThemInAgreement) {
  // Letters and half-width katakana ("\xb1" ｱ) in turn change class at every
  // byte: one piece of them holds more than a million words, more than one
  // stretch of lines keeps, so the lines after it are taken apart on their own.
  std::string heavy;
  while (heavy.size() + 2 <= kPieceBytes - 2) heavy += "a\xb1";
  std::mt19937 random(5);
  const std::string text = GeneratedDictionary(random, 20) + "\r\n" + heavy + "\r\n" + heavy +
                           "\r\n" + GeneratedDictionary(random, 200);
  const std::string file = dir.Write("heavy.dic", text);
  const std::string indexDir = Build({file});
  for (const char* keyword : {"cat", "dog", "it's", "Apple", "a", "2.5"}) {
    for (bool ignoreCase : {false, true}) {
      ExpectSameEntries(indexDir, {file}, keyword, ignoreCase, false);
    }
  }
}
