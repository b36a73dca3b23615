// The copy text: the longest leading run of entries within 32,766 bytes.
#include <gtest/gtest.h>

#include <string>

#include "engine/copy_text.h"
#include "engine/result_list.h"

namespace {

// An entry of exactly size bytes, CR LF included, its first bytes telling it apart.
std::string EntryOfSize(size_t size, size_t number) {
  std::string entry = std::to_string(number) + " ";
  entry.resize(size - 2, 'x');
  return entry + "\r\n";
}

CResultList ListOf(size_t count, size_t size) {
  CResultList list;
  for (size_t i = 0; i < count; ++i) list.AddTail(EntryOfSize(size, i));
  return list;
}

TEST(CopyTextTest, TakesTheLongestLeadingRunThatFits) {
  struct Case {
    size_t count;
    size_t size;
    size_t taken;
    bool leftOut;
  };
  const Case cases[] = {
      {100, 300, 100, false},  // 30,000 bytes: everything
      {200, 300, 109, true},   // 32,700 bytes; the 110th would pass the limit
      {0, 300, 0, false},
  };
  for (const Case& c : cases) {
    const CResultList list = ListOf(c.count, c.size);
    const CopyText copy = MakeCopyText(list);
    EXPECT_EQ(copy.entryCount, c.taken) << c.count << " x " << c.size;
    EXPECT_EQ(copy.leftOut, c.leftOut) << c.count << " x " << c.size;
    std::string expected;
    for (size_t i = 0; i < c.taken; ++i) expected += list.GetAt(i);
    EXPECT_EQ(copy.text, expected);
  }
}

TEST(CopyTextTest, AnEntryReaching32767BytesIsLeftOutOneReaching32766IsTaken) {
  for (const size_t last : {size_t{766}, size_t{767}}) {
    CResultList list = ListOf(32, 1000);  // 32,000 bytes
    list.AddTail(EntryOfSize(last, 32));
    list.AddTail("a\r\n");  // never reached once the walk stops
    const CopyText copy = MakeCopyText(list);
    if (last == 766) {
      EXPECT_EQ(copy.text.size(), kCopyTextLimit);
      EXPECT_EQ(copy.entryCount, 33u);
      EXPECT_TRUE(copy.leftOut);  // the short entry after it would pass the limit
    } else {
      EXPECT_EQ(copy.text.size(), 32000u);
      EXPECT_EQ(copy.entryCount, 32u);
      EXPECT_TRUE(copy.leftOut);
    }
  }
}

TEST(CopyTextTest, TheWalkStopsAtTheFirstEntryThatDoesNotFit) {
  // A short entry after a long one that does not fit is not taken either.
  CResultList list;
  list.AddTail(EntryOfSize(30000, 0));
  list.AddTail(EntryOfSize(3000, 1));
  list.AddTail("short\r\n");
  const CopyText copy = MakeCopyText(list);
  EXPECT_EQ(copy.entryCount, 1u);
  EXPECT_TRUE(copy.leftOut);
  // Entries go exactly as stored: tags and ESC bytes included.
  CResultList tagged;
  tagged.AddTail(
      "/d/A.TXT(      1) abc\x1bkey\x1b"
      "def\r\n");
  EXPECT_EQ(MakeCopyText(tagged).text,
            "/d/A.TXT(      1) abc\x1bkey\x1b"
            "def\r\n");
  EXPECT_FALSE(MakeCopyText(tagged).leftOut);
}

}  // namespace
