// The index search on damaged index files and on dictionary files that change
// under it: it gives the entries it could read and ends quietly, with no
// message but the program's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "index/index_bytes.h"
#include "index/index_search.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// The whole-word, ignore-case, one-word variant: every posting read gives an entry.
const IndexVariant kEveryPosting{true, true, IndexShape::kOneWord};

class IndexFaultTest : public ::testing::Test, public EngineFixture {
 protected:
  void UseTable(const std::string& table) {
    dir.Write("zvqindex.ini", table);
    doc.m_indexSettingsPath = dir.Path() + "zvqindex.ini";
  }
  std::vector<std::string> Search(const std::string& indexPath, std::string_view key) {
    doc.Results().Reset();
    doc.SearchIndex(kEveryPosting, key, indexPath);
    return Entries();
  }
};

TEST_F(IndexFaultTest, AFileCutAtEveryLengthGivesThePostingsBeforeTheCut) {
  // Ten lines "line 0" to "line 9" of 8 bytes each; posting i names line i.
  std::string dictionary;
  for (int i = 0; i < 10; ++i) dictionary += "line " + std::to_string(i) + "\r\n";
  UseTable("[FileID]\n0=" + dir.Write("dict.txt", dictionary) + "\n");
  const auto posting = [](uint32_t line) {
    return COffset{static_cast<int32_t>(8 * line), line + 1, 0, 0};
  };

  // bat, its first subtree ant, its second subtree cat, whose second subtree is dog.
  struct Node {
    std::string word;
    std::vector<uint32_t> lines;
    size_t postingsAt = 0;  // where its first posting record begins
  };
  std::vector<Node> nodes = {{"bat", {0}}, {"ant", {1, 2}}, {"cat", {3, 4, 5}}, {"dog", {6}}};
  IndexBytes bytes;
  bytes.U8(4);
  const auto node = [&](Node& n) {
    n.postingsAt = bytes.Size() + 1 + n.word.size() + 1 + 4;
    switch (n.lines.size()) {
      case 1:
        bytes.Node(n.word, {posting(n.lines[0])});
        break;
      case 2:
        bytes.Node(n.word, {posting(n.lines[0]), posting(n.lines[1])});
        break;
      default:
        bytes.Node(n.word, {posting(n.lines[0]), posting(n.lines[1]), posting(n.lines[2])});
    }
  };
  node(nodes[0]);
  bytes.U8(1);
  node(nodes[1]);
  bytes.U8(0).U8(0).U8(1);
  node(nodes[2]);
  bytes.U8(0).U8(1);
  node(nodes[3]);
  bytes.U8(0).U8(0);
  const std::string full = bytes.Bytes();

  for (size_t length = 0; length <= full.size(); ++length) {
    SCOPED_TRACE("cut after " + std::to_string(length) + " of " + std::to_string(full.size()) +
                 " bytes");
    const std::string path = dir.Write("$$TMP$$.x", full.substr(0, length));
    for (const Node& n : nodes) {
      // A posting gives its entry when its whole record lies before the cut.
      std::vector<std::string> expected;
      for (size_t i = 0; i < n.lines.size(); ++i) {
        if (n.postingsAt + 11 * (i + 1) <= length) {
          expected.push_back("line " + std::to_string(n.lines[i]) + "\r\n");
        }
      }
      EXPECT_EQ(Search(path, n.word), expected) << n.word;
    }
    EXPECT_TRUE(Search(path, "eel").empty());
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IndexFaultTest, DictionaryFilesThatChangeDuringTheSearch) {
  // The lines of d0 stand further apart than one read serves, so that each is
  // read when its posting comes (lines close together are read at once).
  const std::string gap = std::string(20000, '-') + "\r\n";
  const std::string first =
      "cat one\r\n" + gap + "cat two\r\n" + gap + "cat three\r\n" + gap + "cat four\r\n";
  // Where the i-th "cat" line of d0 begins.
  const auto at = [&](int i) {
    size_t offset = 0;
    for (int k = 0; k < i; ++k) offset = first.find("cat", offset + 1);
    return static_cast<int32_t>(offset);
  };
  const auto write = [&] {
    fs::remove_all(dir.Path() + "d0.txt");
    fs::remove_all(dir.Path() + "d1.txt");
    dir.Write("d0.txt", first);
    dir.Write("d1.txt", "cat in d1\r\n");
  };
  write();
  UseTable("[FileID]\n0=" + dir.Path() + "d0.txt\n1=" + dir.Path() + "d1.txt\n");
  // Postings: the first three cat lines of d0, d1 line 1, the fourth of d0.
  IndexBytes bytes;
  bytes.U8(4).Leaf(
      "cat",
      {{at(0), 1, 0, 0}, {at(1), 3, 0, 0}, {at(2), 5, 0, 0}, {0, 1, 1, 0}, {at(3), 7, 0, 0}});
  const std::string index = dir.Write("$$TMP$$.c", bytes.Bytes());

  const std::string d0 = dir.Path() + "d0.txt";
  const std::string d1 = dir.Path() + "d1.txt";
  const struct {
    const char* what;
    std::function<void()> change;  // made once the first entry is listed
    std::vector<std::string> expected;
  } cases[] = {
      {"d0 shrinks to its first line: the later lines are gone",
       [&] { ASSERT_EQ(truncate(d0.c_str(), at(1)), 0); },
       {"cat one\r\n", "cat in d1\r\n"}},
      {"d0 shrinks to the middle of its second cat line: that line ends there",
       [&] { ASSERT_EQ(truncate(d0.c_str(), at(1) + 5), 0); },
       {"cat one\r\n", "cat t\r\n", "cat in d1\r\n"}},
      {"d1 vanishes: the search ends at its posting",
       [&] { fs::remove(d1); },
       {"cat one\r\n", "cat two\r\n", "cat three\r\n"}},
      {"d1 becomes a named pipe that nobody writes",
       [&] {
         fs::remove(d1);
         mkfifo(d1.c_str(), 0600);
       },
       {"cat one\r\n", "cat two\r\n", "cat three\r\n"}},
      {"d0 vanishes while open: read on, then it cannot be opened again",
       [&] { fs::remove(d0); },
       {"cat one\r\n", "cat two\r\n", "cat three\r\n", "cat in d1\r\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write();
    bool done = false;
    ui.onPump = [&] {
      if (!done && doc.Results().GetCount() == 1) {
        done = true;
        c.change();
      }
    };
    EXPECT_EQ(Search(index, "cat"), c.expected);
    EXPECT_TRUE(done);
    EXPECT_TRUE(ui.messages.empty());
  }
}

// The lines of a dictionary file stay mapped from one search to the next: a
// file cut short, grown or rewritten in between is read as it now stands.
TEST_F(IndexFaultTest, DictionaryFilesThatChangeBetweenSearches) {
  const std::string gap = std::string(9000, '-') + "\r\n";
  const std::string text = "cat one\r\n" + gap + "cat two\r\n" + gap + "cat three\r\n";
  const int32_t two = static_cast<int32_t>(text.find("cat two"));
  const int32_t three = static_cast<int32_t>(text.find("cat three"));
  const std::string d0 = dir.Write("d0.txt", text);
  UseTable("[FileID]\n0=" + d0 + "\n");
  IndexBytes bytes;
  bytes.U8(4).Leaf("cat", {{0, 1, 0, 0}, {two, 3, 0, 0}, {three, 5, 0, 0}});
  const std::string index = dir.Write("$$TMP$$.c", bytes.Bytes());
  const std::vector<std::string> all{"cat one\r\n", "cat two\r\n", "cat three\r\n"};
  ASSERT_EQ(Search(index, "cat"), all);

  ASSERT_EQ(truncate(d0.c_str(), two + 3), 0);
  EXPECT_EQ(Search(index, "cat"), (std::vector<std::string>{"cat one\r\n", "cat\r\n"}));
  ASSERT_EQ(truncate(d0.c_str(), 0), 0);
  EXPECT_EQ(Search(index, "cat"), std::vector<std::string>{});
  dir.Write("d0.txt", text);
  EXPECT_EQ(Search(index, "cat"), all);
  // Rewritten in place with the same size.
  std::string changed = text;
  changed.replace(static_cast<size_t>(three), 9, "cat THREE");
  dir.Write("d0.txt", changed);
  EXPECT_EQ(Search(index, "cat"),
            (std::vector<std::string>{"cat one\r\n", "cat two\r\n", "cat THREE\r\n"}));
  EXPECT_TRUE(ui.messages.empty());
}

// Offsets up to the largest a posting can hold, in a sparse file of a little
// over 2 GiB (the hole before the far line takes no disk).
TEST_F(IndexFaultTest, PostingsNearTheTwoGigabyteOffsetAreRead) {
  const std::string big = dir.Path() + "big.txt";
  const uint32_t far = 0x7FFFFFF0;
  const int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::string start = "cat : first\r\n";
  const std::string end = "cat : far\r\ncat : beyond\r\n";
  ASSERT_EQ(pwrite(fd, start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
  ASSERT_EQ(pwrite(fd, end.data(), end.size(), far), static_cast<ssize_t>(end.size()));
  close(fd);
  UseTable("[FileID]\n0=" + big + "\n");
  IndexBytes bytes;
  // 0x7FFFFFFF, the largest offset, names the middle of a line: it is read from there.
  bytes.U8(4).Leaf(
      "cat", {{static_cast<int32_t>(far), 900000, 0, 0}, {0, 1, 0, 0}, {0x7FFFFFFF, 900001, 0, 0}});
  EXPECT_EQ(Search(dir.Write("$$TMP$$.c", bytes.Bytes()), "cat"),
            (std::vector<std::string>{"cat : far\r\n", "cat : first\r\n", ": beyond\r\n"}));
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
