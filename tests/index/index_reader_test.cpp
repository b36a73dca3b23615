#include <gtest/gtest.h>

#include <random>

#include "engine/document_sink.h"
#include "index/index_bytes.h"
#include "index/index_search.h"
#include "index/index_stream.h"
#include "index/index_writer.h"
#include "index/string_tree_index.h"
#include "platform/profile_file.h"
#include "support/engine_fixture.h"
#include "support/recording_sink.h"

namespace {

// count lines of filler ending in CR LF, total bytes in all, so that the next
// line starts at a chosen offset.
std::string Filler(int count, size_t total) {
  std::string out;
  const size_t each = total / count;
  for (int i = 0; i < count; ++i) {
    const size_t size = i == 0 ? total - each * (count - 1) : each;
    out += std::string(size - 2, 'x') + "\r\n";
  }
  return out;
}

const std::string kCatLine = "cat : \x94\x4c";  // cat : 猫
const std::string kCatExample =
    "* a cat's tail : \x94\x4c\x82\xcc\x82\xb5\x82\xc1\x82\xda";  // * a cat's tail : 猫のしっぽ

// One node "cat" with two postings: file 0, line 12 at offset 345, kind 0;
// file 1, line 3 at offset 97, kind 2; no children.
const std::string kSmallestIndex(
    "\x04\x04\x63\x61\x74\x00\x02\x00\x00\x00\x59\x01\x00\x00\x0C\x00\x00\x00\x00\x00\x00\x61\x00"
    "\x00\x00\x03\x00\x00\x00\x01\x00\x02\xFF\xFF\xFF\xFF\x00\x00",
    38);
const COffset kCatPostings[] = {{345, 12, 0, 0}, {97, 3, 1, 2}};

class IndexReaderTest : public ::testing::Test, public EngineFixture {
 protected:
  void SetUp() override {
    file0 = dir.Write("dict0.txt", Filler(11, 345) + kCatLine + "\r\nlast\r\n");
    file1 = dir.Write("dict1.txt", Filler(2, 97) + kCatExample + "\r\n");
    UseTable("[FileID]\n0=" + file0 + "\n1=" + file1 + "\n");
    doc.m_tagForm = true;
  }
  void UseTable(const std::string& table) {
    dir.Write("zvqindex.ini", table);
    doc.m_indexSettingsPath = dir.Path() + "zvqindex.ini";
  }
  std::string Index(std::string_view bytes, std::string_view name = "$$TMP$$.c") {
    return dir.Write(name, bytes);
  }
  std::vector<std::string> Search(const std::string& path, std::string_view keyword,
                                  IndexVariant variant = {true, false, IndexShape::kOneWord}) {
    doc.Results().Reset();
    doc.SearchIndex(variant, keyword, path);
    return Entries();
  }
  // Opens an index file and reads its version byte, ready for FindWord.
  void OpenAtRoot(IndexStream& stream, const std::string& path) {
    ASSERT_TRUE(stream.Open(path));
    uint8_t version = 0;
    ASSERT_TRUE(stream.ReadU8(version));
  }
  bool Find(const std::string& path, std::string_view key, uint64_t* consumed = nullptr) {
    IndexStream stream;
    OpenAtRoot(stream, path);
    DocumentSink pump(doc, DocumentSink::Kind::kIndex);  // one pending message per question
    const bool found = CStringTreeIndex().FindWord(stream, key, pump);
    if (consumed) *consumed = stream.Consumed();
    return found;
  }
  std::string Entry(const std::string& path, int line, std::string_view text) {
    char number[16];
    std::snprintf(number, sizeof number, "(%7d) ", line);
    return path + number + std::string(text) + "\r\n";
  }

  std::string file0;
  std::string file1;
};

TEST_F(IndexReaderTest, TheSmallestIndexFileIsWrittenAndReadByteForByte) {
  const CINode node{"cat", kCatPostings};
  StringSink written;
  std::string error;
  ASSERT_TRUE(WriteIndexFile(std::span(&node, 1), written, &error)) << error;
  EXPECT_EQ(written.Bytes(), kSmallestIndex);

  const std::string path = Index(kSmallestIndex);
  EXPECT_EQ(Search(path, "cat"),
            (std::vector<std::string>{Entry(file0, 12, kCatLine), Entry(file1, 3, kCatExample)}));
  doc.m_request.noExamples = true;  // the second posting is of kind 2
  EXPECT_EQ(Search(path, "cat"), (std::vector<std::string>{Entry(file0, 12, kCatLine)}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IndexReaderTest, AQueryValueAndATableAreAllTheSearchNeeds) {
  // No document: the lines go to a sink, the file numbers are looked up in the table.
  const std::string path = Index(kSmallestIndex);
  ProfileFile tableFile(dir.Path() + "zvqindex.ini");
  FileIdTable fileIds(tableFile);
  IndexQuery query;
  query.keyword = "cat";
  query.tagForm = true;
  RecordingSink sink;
  EXPECT_TRUE(IndexSearch(query, path, fileIds, sink));
  EXPECT_EQ(sink.entries,
            (std::vector<std::string>{Entry(file0, 12, kCatLine), Entry(file1, 3, kCatExample)}));
  EXPECT_EQ(sink.files, (std::vector<std::string>{file0, file1}));
  EXPECT_EQ(sink.events, "PPAPA");  // one question per node record visited and per posting
  EXPECT_TRUE(sink.problems.empty());

  RecordingSink full;  // takes one entry: the search ends there
  full.lastEntry = 1;
  IndexSearch(query, path, fileIds, full);
  EXPECT_EQ(full.entries, std::vector<std::string>{Entry(file0, 12, kCatLine)});

  RecordingSink stopped;  // Stop before the second posting: the search ends there
  stopped.stopAtPump = 3;
  EXPECT_FALSE(IndexSearch(query, path, fileIds, stopped));
  EXPECT_EQ(stopped.entries, std::vector<std::string>{Entry(file0, 12, kCatLine)});
  EXPECT_EQ(stopped.events, "PPAP");

  std::string other = kSmallestIndex;
  other[0] = 3;
  RecordingSink version;
  IndexSearch(query, Index(other, "$$TMP$$.v"), fileIds, version);
  EXPECT_EQ(version.problems, std::vector<SearchProblem>{SearchProblem::kIndexVersion});
  EXPECT_TRUE(version.entries.empty());
}

TEST_F(IndexReaderTest, AKeyAtTheRootIsFoundBeforeAnyPostingIsRead) {
  const std::string path = Index(kSmallestIndex);
  uint64_t consumed = 0;
  EXPECT_TRUE(Find(path, "cat", &consumed));
  EXPECT_EQ(consumed, 1u + 1 + 4 + 4);  // version, length, "cat\0", posting count
  EXPECT_FALSE(Find(path, "ca"));
  EXPECT_FALSE(Find(path, "cats"));
}

TEST_F(IndexReaderTest, TwoWordsMakeANodeWithOnlyASecondSubtree) {
  const COffset p{0, 1, 0, 0};
  const CINode nodes[] = {{"ant", std::span(&p, 1)}, {"bee", std::span(&p, 1)}};
  StringSink written;
  ASSERT_TRUE(WriteIndexFile(nodes, written, nullptr));
  IndexBytes expected;
  expected.U8(4).Node("ant", {p}).U8(0).U8(1).Leaf("bee", {p});
  EXPECT_EQ(written.Bytes(), expected.Bytes());

  const std::string path = Index(written.Bytes());
  EXPECT_TRUE(Find(path, "bee"));
  EXPECT_TRUE(Find(path, "ant"));
  EXPECT_FALSE(Find(path, "cow"));
}

TEST_F(IndexReaderTest, AKeyInTheSecondSubtreeIsFoundAfterTheWholeFirstSubtree) {
  const COffset p{0, 1, 0, 0};
  IndexBytes bytes;
  bytes.U8(4).Node("m", {p, p}).U8(1);
  bytes.Node("b", {p}).U8(1).Leaf("a", {p, p, p}).U8(0);  // first subtree: b with its child a
  bytes.U8(1);
  const size_t tAt = bytes.Size();
  bytes.Leaf("t", {p});
  const std::string path = Index(bytes.Bytes());

  uint64_t consumed = 0;
  EXPECT_TRUE(Find(path, "t", &consumed));
  EXPECT_EQ(consumed, tAt + 1 + 2 + 4);
  EXPECT_EQ(ui.pumps, 4) << "one pump per node record visited";
  EXPECT_TRUE(Find(path, "a"));
  EXPECT_EQ(ui.pumps, 4 + 3);
  EXPECT_FALSE(Find(path, "z", &consumed));
  EXPECT_EQ(consumed, bytes.Size());  // an absent word reads every record
}

TEST_F(IndexReaderTest, AWordThatDiffersOnlyInCaseIsNotFound) {
  IndexBytes bytes;
  bytes.U8(4).Leaf("Cat", {{345, 12, 0, 0}});
  const std::string path = Index(bytes.Bytes());
  EXPECT_TRUE(Find(path, "Cat"));
  EXPECT_FALSE(Find(path, "cat"));
  EXPECT_TRUE(Search(path, "cat", {true, true, IndexShape::kOneWord}).empty());
}

TEST_F(IndexReaderTest, AnotherVersionIsReportedOnlyWithoutKeyword2) {
  struct Case {
    uint8_t version;
    IndexShape shape;
    bool message;
  } cases[] = {
      {3, IndexShape::kOneWord, true},       {3, IndexShape::kPhrase, true},
      {3, IndexShape::kWithKeyword2, false}, {5, IndexShape::kOneWord, true},
      {0, IndexShape::kPhrase, true},        {0xFF, IndexShape::kWithKeyword2, false},
  };
  doc.m_firstToken = "cat";
  doc.m_keyword1Text = "cat";
  doc.m_words2.AddTail("tail");
  for (const Case& c : cases) {
    std::string bytes = kSmallestIndex;
    bytes[0] = static_cast<char>(c.version);
    ui.messages.clear();
    for (bool ignoreCase : {false, true}) {
      EXPECT_TRUE(Search(Index(bytes), "cat", {true, ignoreCase, c.shape}).empty());
    }
    ASSERT_EQ(ui.messages.size(), c.message ? 2u : 0u) << int(c.version);
    if (c.message) {
      EXPECT_EQ(ui.messages[0], kIndexVersionMessage);
      EXPECT_EQ(ui.captions[0], "WordProbe");
    }
  }
  EXPECT_EQ(ui.beeps, 0);
}

TEST_F(IndexReaderTest, FilesWithNothingToReadAddNothingAndSayNothing) {
  EXPECT_TRUE(Search(Index("\x04"), "cat").empty());  // ends inside its first record
  EXPECT_TRUE(Search(Index(""), "cat").empty());
  EXPECT_TRUE(Search(dir.Path() + "$$TMP$$.q", "quick").empty());  // missing
  EXPECT_TRUE(Search(dir.Path(), "cat").empty());                  // a folder
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IndexReaderTest, ATruncatedFileKeepsTheEntriesFoundBeforeItsEnd) {
  const COffset first{345, 12, 0, 0};
  const COffset second{97, 3, 1, 2};
  // A third line of its own: a list names each line once.
  file0 = dir.Write("dict0.txt", Filler(11, 345) + kCatLine + "\r\ncat again\r\n");
  const COffset third{355, 13, 0, 0};
  IndexBytes bytes;
  bytes.U8(4).Node("bat", {first}).U8(1).Leaf("ant", {first, second}).U8(1);
  bytes.Node("cat", {first, second, third}).U8(0).U8(1).Leaf("dog", {second});
  const std::string full = bytes.Bytes();
  const std::vector<std::string> all = Search(Index(full), "cat");
  ASSERT_EQ(all.size(), 3u);

  for (size_t length = 0; length < full.size(); ++length) {
    const std::vector<std::string> got = Search(Index(full.substr(0, length)), "cat");
    ASSERT_LE(got.size(), all.size()) << length;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << length;
  }
  // Cut just before the end mark: all three postings were read whole.
  const size_t endMark = full.size() - 2 - (1 + 4 + 4 + 11 + 4 + 2) - 4;
  EXPECT_EQ(Search(Index(full.substr(0, endMark)), "cat").size(), 3u);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IndexReaderTest, TreesMillionsOfLevelsDeepAreWalkedWithoutRecursion) {
  constexpr size_t kDepth = 1 << 20;
  const COffset p{345, 12, 0, 0};
  // A chain down first subtrees, then the root's second subtree holding the key.
  IndexBytes firstChain;
  firstChain.U8(4);
  for (size_t i = 0; i + 1 < kDepth; ++i) firstChain.Node("d", {p}).U8(1);
  firstChain.Node("d", {p}).U8(0).U8(0);
  for (size_t i = 0; i + 2 < kDepth; ++i) firstChain.U8(0);
  std::string noKey = firstChain.Bytes() + '\0';
  firstChain.U8(1).Leaf("key", {p});
  const std::string deepFirst = Index(firstChain.Bytes());
  EXPECT_TRUE(Find(deepFirst, "key"));
  EXPECT_FALSE(Find(Index(noKey, "$$TMP$$.n"), "key"));

  // A chain down second subtrees with the key at the bottom.
  IndexBytes secondChain;
  secondChain.U8(4);
  for (size_t i = 0; i < kDepth; ++i) secondChain.Node("d", {p}).U8(0).U8(1);
  secondChain.Leaf("cat", {p});
  EXPECT_EQ(Search(Index(secondChain.Bytes()), "cat"),
            (std::vector<std::string>{Entry(file0, 12, kCatLine)}));
}

TEST_F(IndexReaderTest, AbsurdFieldsAreSurvived) {
  const COffset p{345, 12, 0, 0};
  // A word field of 255 bytes without its zero byte and an absurd posting
  // count, then a node of length 0: passed over, the key after them is found.
  IndexBytes bytes;
  bytes.U8(4)
      .U8(255)
      .Raw(std::string(255, 'w'))
      .U32(0xFFFFFFFF)
      .Posting(p)
      .U32(kPostingsEndMark)
      .U8(1);
  bytes.U8(0).U32(7).Posting(p).U32(kPostingsEndMark).U8(0).U8(0);
  bytes.U8(1).Leaf("cat", {p});
  EXPECT_TRUE(Find(Index(bytes.Bytes()), "cat"));
  EXPECT_TRUE(Find(Index(bytes.Bytes()), std::string(255, 'w')));

  // A posting list that never ends: the walk stops at the end of the file.
  IndexBytes endless;
  endless.U8(4).U8(2).Raw(std::string("d\0", 2)).U32(1);
  for (int i = 0; i < 1000; ++i) endless.Posting(p);
  EXPECT_FALSE(Find(Index(endless.Bytes()), "cat"));
}

TEST_F(IndexReaderTest, PostingsThatNameNoLineAreHandledSoundly) {
  const COffset good{345, 12, 0, 0};
  const COffset pastTheEnd{1000000, 40, 0, 0};
  const COffset noTableEntry{345, 12, 7, 0};
  const COffset noFile{345, 12, -1, 0};
  const COffset negativeOffset{static_cast<int32_t>(0x80000000), 12, 0, 0};
  const IndexVariant everyLine{true, true, IndexShape::kOneWord};

  IndexBytes beyond;
  beyond.U8(4).Leaf("cat", {pastTheEnd, good, pastTheEnd});
  EXPECT_EQ(Search(Index(beyond.Bytes()), "cat", everyLine),
            (std::vector<std::string>{Entry(file0, 12, kCatLine)}));

  // A file number without a table entry ends the search at that posting.
  IndexBytes missing;
  missing.U8(4).Leaf("cat", {good, {97, 3, 1, 2}, noTableEntry, good});
  EXPECT_EQ(Search(Index(missing.Bytes()), "cat", everyLine),
            (std::vector<std::string>{Entry(file0, 12, kCatLine), Entry(file1, 3, kCatExample)}));

  for (const COffset& first : {noFile, negativeOffset}) {
    IndexBytes bytes;
    bytes.U8(4).Leaf("cat", {first, good});
    EXPECT_TRUE(Search(Index(bytes.Bytes()), "cat", everyLine).empty());
  }

  UseTable("[FileID]\n0=" + file0 + "\n1=\n");  // an empty entry ends it too
  EXPECT_EQ(Search(Index(missing.Bytes()), "cat", everyLine),
            (std::vector<std::string>{Entry(file0, 12, kCatLine)}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IndexReaderTest, TheFileIdTableComesFromTheSettingsFileWithoutZvqindexIni) {
  doc.m_indexSettingsPath.clear();
  Set("FileID", "0", file0);
  const std::string path = Index(kSmallestIndex);
  // The second posting's file 1 has no entry in NARUDIC.INI: the search ends there.
  EXPECT_EQ(Search(path, "cat"), (std::vector<std::string>{Entry(file0, 12, kCatLine)}));
}

TEST_F(IndexReaderTest, TheIndexFileIsOpenedAsNamedElseWithTheOtherCaseOfItsLetter) {
  Index(kSmallestIndex, "$$TMP$$.c");
  EXPECT_EQ(Search(dir.Path() + "$$TMP$$.C", "cat").size(), 2u);
  IndexBytes capital;
  capital.U8(4).Leaf("cat", {{345, 12, 0, 0}});
  Index(capital.Bytes(), "$$TMP$$.C");
  EXPECT_EQ(Search(dir.Path() + "$$TMP$$.C", "cat").size(), 1u);
  EXPECT_EQ(Search(dir.Path() + "$$TMP$$.c", "cat").size(), 2u);
  EXPECT_TRUE(Search(dir.Path() + "$$TMP$$.#", "cat").empty());
}

TEST_F(IndexReaderTest, ALookupStartedInsideAnotherRunsToItsEndFirst) {
  IndexBytes bytes;
  bytes.U8(4)
      .Node("cat", {{345, 12, 0, 0}, {97, 3, 1, 2}})
      .U8(1)
      .Leaf("bat", {{97, 3, 1, 2}})
      .U8(0);
  const std::string path = Index(bytes.Bytes());
  int pumps = 0;
  ui.onPump = [&] {
    // In the pump before the first posting: a second search on the same index object.
    if (++pumps == 2) doc.SearchIndex({true, true, IndexShape::kOneWord}, "bat", path);
  };
  EXPECT_EQ(Search(path, "cat", {true, true, IndexShape::kOneWord}),
            (std::vector<std::string>{Entry(file1, 3, kCatExample), Entry(file0, 12, kCatLine),
                                      Entry(file1, 3, kCatExample)}));
}

TEST_F(IndexReaderTest, DamagedFilesNeverCrashOrHang) {
  IndexBytes bytes;
  bytes.U8(4).Node("bat", {{345, 12, 0, 0}}).U8(1).Leaf("ant", {{97, 3, 1, 2}}).U8(1);
  bytes.Node("cat", {{345, 12, 0, 0}, {97, 3, 1, 2}}).U8(0).U8(1).Leaf("dog", {{97, 3, 1, 2}});
  std::mt19937 random(12345);
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = bytes.Bytes();
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      damaged[1 + random() % (damaged.size() - 1)] = static_cast<char>(random());
    }
    if (round % 3 == 0) damaged.resize(1 + random() % damaged.size());
    // Damaged postings may name other lines of the two files, never anything else.
    for (const std::string& entry :
         Search(Index(damaged), "cat", {true, true, IndexShape::kOneWord})) {
      EXPECT_TRUE(entry.starts_with(file0) || entry.starts_with(file1)) << round;
      EXPECT_TRUE(entry.ends_with("\r\n")) << round;
    }
  }
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
