// How much work and memory a crafted index file can cost: a walk over a huge
// (sparse) file is stopped where the sink says so, a posting list gives each
// line once, and a count field cannot size anything beyond the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "index/index_bytes.h"
#include "index/index_search.h"
#include "index/index_stream.h"
#include "index/string_tree_index.h"
#include "platform/profile_file.h"
#include "support/engine_fixture.h"
#include "support/recording_sink.h"

namespace {

constexpr uint64_t kApparentBytes = 50ull << 30;  // 50 GiB, nearly all of it a hole

class IndexBoundsTest : public ::testing::Test, public EngineFixture {
 protected:
  void SetUp() override {
    dict0 = dir.Write("d0.txt", "cat zero\r\ncat one\r\ncat two\r\n");
    dict1 = dir.Write("d1.txt", "cat in d1\r\n");
    table = dir.Write("zvqindex.ini", "[FileID]\n0=" + dict0 + "\n1=" + dict1 + "\n");
  }
  // An index file of the given bytes followed by a hole up to kApparentBytes;
  // false when the file system cannot hold such a file.
  bool Sparse(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                    ftruncate(fd, static_cast<off_t>(kApparentBytes)) == 0;
    close(fd);
    return ok;
  }
  std::vector<std::string> Search(const std::string& indexPath, RecordingSink& sink,
                                  bool* completed = nullptr) {
    ProfileFile tableFile(table);
    FileIdTable fileIds(tableFile);
    IndexQuery query;
    query.variant = {true, true, IndexShape::kOneWord};  // every posting read gives an entry
    query.keyword = "cat";
    const bool done = IndexSearch(query, indexPath, fileIds, sink);
    if (completed) *completed = done;
    return sink.entries;
  }

  std::string dict0;
  std::string dict1;
  std::string table;
};

TEST_F(IndexBoundsTest, AHugeSparseIndexIsStoppedWhereTheSinkSaysSo) {
  // A node whose posting list runs into the hole: zero bytes are postings of
  // offset 0 in file 0, and no end mark ever comes.
  IndexBytes passedOver;  // the walk for "cat" steps over it
  passedOver.U8(4).U8(2).Raw(std::string("d\0", 2)).U32(0xFFFFFFFF);
  IndexBytes found;  // "cat" itself: its postings are read one by one
  found.U8(4).U8(4).Raw(std::string("cat\0", 4)).U32(0xFFFFFFFF);
  const struct {
    const char* what;
    const IndexBytes& bytes;
    std::vector<std::string> entries;
  } cases[] = {
      {"walk over a huge posting list", passedOver, {}},
      {"huge posting list of the word", found, {"cat zero"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Path() + "$$TMP$$.c";
    if (!Sparse(path, c.bytes.Bytes())) GTEST_SKIP() << "no sparse files here";

    RecordingSink sink;
    sink.stopAtPump = 200;
    bool completed = true;
    std::vector<std::string> entries;
    for (const std::string& entry : Search(path, sink, &completed)) {
      entries.push_back(entry.substr(0, entry.size() - 2));
    }
    EXPECT_FALSE(completed);
    EXPECT_EQ(sink.pumps, 200u);  // nothing is asked, nor read, once it said stop
    EXPECT_EQ(entries, c.entries);

    // The walk itself, on its own stream: it read no more than the blocks it
    // asked about.
    IndexStream stream;
    ASSERT_TRUE(stream.Open(path));
    uint8_t version;
    ASSERT_TRUE(stream.ReadU8(version));
    RecordingSink walk;
    walk.stopAtPump = 100;
    CStringTreeIndex().FindWord(stream, "dog", walk);
    EXPECT_TRUE(stream.Stopped());
    EXPECT_LE(stream.Consumed(), 100 * IndexStream::kBufferBytes);
  }
}

TEST_F(IndexBoundsTest, StopInTheDesktopProgramEndsAnIndexSearch) {
  IndexBytes found;
  found.U8(4).U8(4).Raw(std::string("cat\0", 4)).U32(0xFFFFFFFF);
  const std::string path = dir.Path() + "$$TMP$$.c";
  if (!Sparse(path, found.Bytes())) GTEST_SKIP() << "no sparse files here";
  doc.m_indexSettingsPath = table;
  int pumps = 0;
  ui.onPump = [&] {
    if (++pumps == 1000) app.m_stop = 1;  // the user presses Stop
  };
  doc.SearchIndex({true, true, IndexShape::kOneWord}, "cat", path);
  EXPECT_EQ(pumps, 1000);
  EXPECT_EQ(Entries(), std::vector<std::string>{"cat zero\r\n"});
}

TEST_F(IndexBoundsTest, EachLineOfAListIsGivenOnce) {
  const COffset zero{0, 1, 0, 0};
  const COffset one{10, 2, 0, 0};
  const COffset two{19, 3, 0, 0};
  const COffset sameOffsetInD1{0, 1, 1, 0};
  const COffset zeroAgainOtherLineNumber{0, 9, 0, 2};
  const struct {
    const char* what;
    std::vector<COffset> postings;
    std::vector<std::string> entries;
  } cases[] = {
      {"in order", {zero, one, two}, {"cat zero", "cat one", "cat two"}},
      {"repeats between others", {zero, one, zero, two, one}, {"cat zero", "cat one", "cat two"}},
      {"out of order", {two, zero, one, two}, {"cat two", "cat zero", "cat one"}},
      {"the same offset in another file", {zero, sameOffsetInD1, zero}, {"cat zero", "cat in d1"}},
      {"a repeat under another line number", {zero, zeroAgainOtherLineNumber}, {"cat zero"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IndexBytes bytes;
    bytes.U8(4).U8(4).Raw(std::string("cat\0", 4)).U32(static_cast<uint32_t>(c.postings.size()));
    for (const COffset& p : c.postings) bytes.Posting(p);
    bytes.U32(kPostingsEndMark).U8(0).U8(0);
    RecordingSink sink;
    std::vector<std::string> entries;
    for (const std::string& entry : Search(dir.Write("$$TMP$$.c", bytes.Bytes()), sink)) {
      entries.push_back(entry.substr(0, entry.size() - 2));
    }
    EXPECT_EQ(entries, c.entries);
  }

  // 200,000 postings of one line in a file of 2.2 MB: one entry.
  IndexBytes same;
  same.U8(4).U8(4).Raw(std::string("cat\0", 4)).U32(200000);
  for (int i = 0; i < 200000; ++i) same.Posting(one);
  same.U32(kPostingsEndMark).U8(0).U8(0);
  RecordingSink sink;
  EXPECT_EQ(Search(dir.Write("$$TMP$$.c", same.Bytes()), sink),
            std::vector<std::string>{"cat one\r\n"});
  EXPECT_GE(sink.pumps, 1u + 200000u);  // each posting still asks to go on
}

TEST_F(IndexBoundsTest, ACountLargerThanTheFileCanHoldIsCutToIt) {
  IndexBytes bytes;
  bytes.U8(4).U8(4).Raw(std::string("cat\0", 4)).U32(0xFFFFFFFF);
  bytes.Posting({0, 1, 0, 0}).Posting({10, 2, 0, 0}).U32(kPostingsEndMark).U8(0).U8(0);
  const std::string path = dir.Write("$$TMP$$.c", bytes.Bytes());

  IndexStream stream;
  ASSERT_TRUE(stream.Open(path));
  uint8_t version;
  ASSERT_TRUE(stream.ReadU8(version));
  RecordingSink walk;
  uint32_t count = 0;
  ASSERT_TRUE(CStringTreeIndex().FindWord(stream, "cat", walk, &count));
  EXPECT_EQ(count, (2 * kPostingBytes + 4 + 2) / kPostingBytes);  // what the 28 bytes left hold

  // The list still ends at its end mark, not at the count.
  RecordingSink sink;
  EXPECT_EQ(Search(path, sink), (std::vector<std::string>{"cat zero\r\n", "cat one\r\n"}));
}

}  // namespace
