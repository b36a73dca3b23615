#include "engine/result_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/recording_front_end.h"

namespace {

std::vector<std::string> Items(const CResultList& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

TEST(ResultListTest, CachedLengths) {
  CResultList list;
  EXPECT_EQ(list.GetMaxLength(), -1);
  list.AddTail("abcd");
  list.AddTail("abcdef");
  EXPECT_EQ(list.GetMaxLength(), 6);
  list.AddTail("abcdefgh");
  EXPECT_EQ(list.GetMaxLength(), 6);  // cached until computed again
  EXPECT_EQ(list.ComputeMaxLength(), 8);
  list.Reset();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.ComputeMaxLength(), -1);
}

TEST(ResultListTest, KeepingPartLeavesTheCachedLengthAndReorderingForgetsIt) {
  CResultList list;
  for (const char* item : {"abcdefgh", "ab", "abcd"}) list.AddTail(item);
  EXPECT_EQ(list.GetMaxLength(), 8);
  list.KeepOnly({false, true, true});
  EXPECT_EQ(list.GetMaxLength(), 8);  // describes the list as it was
  list.Reorder({1, 0});
  EXPECT_EQ(Items(list), (std::vector<std::string>{"abcd", "ab"}));
  EXPECT_EQ(list.GetMaxLength(), 4);
}

TEST(ResultListTest, BaseOperations) {
  CResultList list;
  for (const char* item : {"a", "b", "c", "d"}) list.AddTail(item);
  EXPECT_EQ(list.GetHead(), "a");
  EXPECT_EQ(list.GetAt(3), "d");
  list.KeepOnly({true, false, false, true});
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "d"}));
  list.Reorder({1, 0});
  EXPECT_EQ(Items(list), (std::vector<std::string>{"d", "a"}));
}

// Entries of every kind the list must hold byte for byte.
std::string EveryByte() {
  std::string text;
  for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
  return text;
}

std::vector<std::string> SingleBytes() {
  std::vector<std::string> entries;
  for (int c = 1; c < 256; ++c) entries.emplace_back(1, static_cast<char>(c));
  return entries;
}

// Enough entries that they cross from block to block many times, of lengths
// that do not divide a block.
std::vector<std::string> ManyEntries(size_t count, size_t length) {
  std::vector<std::string> entries;
  for (size_t i = 0; i < count; ++i) {
    std::string entry = std::to_string(i) + ":";
    entry.resize(length + i % 7, static_cast<char>(0x80 + i % 128));
    entries.push_back(entry + "\r\n");
  }
  return entries;
}

// The same operations on the list and on a plain vector of strings.
struct Model {
  CResultList list;
  std::vector<std::string> expected;

  void Add(const std::string& text) {
    list.AddTail(text);
    expected.push_back(text);
  }
  void AddAll(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) Add(text);
  }
  // The texts as one run, cut into runs of at most `most` entries.
  void AddRuns(const std::vector<std::string>& texts, size_t most) {
    for (size_t first = 0; first < texts.size(); first += most) {
      std::string bytes;
      std::vector<size_t> ends;
      for (size_t i = first; i < std::min(texts.size(), first + most); ++i) {
        bytes += texts[i];
        ends.push_back(bytes.size());
        expected.push_back(texts[i]);
      }
      list.AddTailRun(bytes.data(), ends.size(), [&](size_t i) { return ends[i]; });
    }
  }
  void AddCopyOf(size_t pos) {
    list.AddTail(list.GetAt(pos));
    expected.push_back(expected[pos]);
  }
  void KeepOnly(const std::vector<bool>& keep) {
    list.KeepOnly(keep);
    std::vector<std::string> kept;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (i >= keep.size() || keep[i]) kept.push_back(expected[i]);
    }
    expected = kept;
  }
  void Reorder(const std::vector<size_t>& order) {
    list.Reorder(order);
    std::vector<std::string> reordered;
    for (size_t pos : order) reordered.push_back(expected[pos]);
    reordered.insert(reordered.end(), expected.begin() + static_cast<std::ptrdiff_t>(order.size()),
                     expected.end());
    expected = reordered;
  }
  void Reset() {
    list.Reset();
    expected.clear();
  }
};

std::vector<bool> EveryOther(size_t count, bool first) {
  std::vector<bool> keep(count);
  for (size_t i = 0; i < count; ++i) keep[i] = (i % 2 == 0) == first;
  return keep;
}

std::vector<size_t> Reversed(size_t count) {
  std::vector<size_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = count - 1 - i;
  return order;
}

struct ListCase {
  const char* name;
  std::function<void(Model&)> run;
};

const ListCase kListCases[] = {
    {"empty entries",
     [](Model& m) {
       m.AddAll({"", "a", "", ""});
     }},
    {"every byte value but zero, alone and together",
     [](Model& m) {
       m.AddAll(SingleBytes());
       m.Add(EveryByte());
     }},
    {"an entry longer than a block between short ones",
     [](Model& m) {
       m.Add("before\r\n");
       m.Add(std::string(3 * CResultList::kMaxBlockBytes + 5, '\x81'));
       m.Add("after\r\n");
     }},
    {"entries exactly a block long",
     [](Model& m) {
       m.Add("x");
       for (char c : {'b', 'c', 'd'}) m.Add(std::string(CResultList::kMaxBlockBytes, c));
       m.Add("y");
     }},
    {"many entries across blocks", [](Model& m) { m.AddAll(ManyEntries(20000, 150)); }},
    {"runs across blocks and chunks of views, after single entries",
     [](Model& m) {
       m.AddAll({"first\r\n", ""});
       m.AddRuns(ManyEntries(300000, 20), 999);
       m.Add("between\r\n");
       m.AddRuns(ManyEntries(20000, 150), 1 << 20);
     }},
    {"a run with empty entries and entries longer than a block",
     [](Model& m) {
       m.AddRuns({"", "a\r\n", std::string(3 * CResultList::kMaxBlockBytes + 5, '\x81'), "",
                  std::string(CResultList::kMaxBlockBytes, 'b'), "c\r\n", ""},
                 100);
       m.AddRuns({}, 1);
       m.Add("after\r\n");
     }},
    {"a run whose longest entry stands between shorter ones",
     [](Model& m) {
       m.AddRuns({"a\r\n", "bb\r\n", "the longest\r\n", "c\r\n"}, 4);
     }},
    {"a run that fills the first block to its last byte and one past it",
     [](Model& m) {
       m.AddRuns({"a", "b", std::string(4094, 'c'), "d"}, 4);
       m.AddRuns({"e", "f", std::string(8190, 'g'), "h"}, 4);
     }},
    {"a copy of the list's own entries",
     [](Model& m) {
       m.AddAll(ManyEntries(2000, 600));
       for (size_t pos : {size_t{0}, size_t{1999}, size_t{1000}}) m.AddCopyOf(pos);
     }},
    {"keep part, then append",
     [](Model& m) {
       m.AddAll(ManyEntries(5000, 300));
       m.KeepOnly(EveryOther(5000, false));
       m.AddAll(SingleBytes());
     }},
    {"keep flags shorter than the list keep what is beyond them",
     [](Model& m) {
       m.AddAll({"a", "b", "c", "d", "e"});
       m.KeepOnly({false, true, false});
     }},
    {"keep part that leaves out the longest entries",
     [](Model& m) {
       m.AddAll({"short", std::string(3 * CResultList::kMaxBlockBytes + 5, '\x81'), "middle",
                 std::string(200, 'x')});
       m.KeepOnly({true, false, true, false});
       m.Add("end");
     }},
    {"keep nothing",
     [](Model& m) {
       m.AddAll(ManyEntries(100, 10));
       m.KeepOnly(std::vector<bool>(100, false));
     }},
    {"reorder, then append",
     [](Model& m) {
       m.AddAll(ManyEntries(5000, 300));
       m.Reorder(Reversed(5000));
       m.Add("");
       m.Add(EveryByte());
     }},
    {"reorder part: the rest stays behind",
     [](Model& m) {
       m.AddAll({"a", "b", "c", "d", "e"});
       m.Reorder({2, 0, 1});
     }},
    {"reset, then fill anew",
     [](Model& m) {
       m.AddAll(ManyEntries(5000, 300));
       m.Reset();
       m.AddAll({"", "again\r\n"});
       m.AddAll(ManyEntries(3000, 500));
     }},
};

TEST(ResultListTest, OperationsKeepEveryByteOfEveryEntry) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.name);
    Model m;
    c.run(m);
    ASSERT_EQ(m.list.GetCount(), m.expected.size());
    EXPECT_EQ(m.list.IsEmpty(), m.expected.empty());
    EXPECT_TRUE(Items(m.list) == m.expected);  // not printed: some entries are megabytes
    if (!m.expected.empty()) {
      EXPECT_TRUE(m.list.GetHead() == m.expected.front());
    }
    int longest = -1;
    for (const std::string& e : m.expected) longest = std::max(longest, static_cast<int>(e.size()));
    EXPECT_EQ(m.list.ComputeMaxLength(), longest);
  }
}

TEST(ResultListTest, AnEntrySeenStaysValidWhileEntriesAreAppended) {
  // The view and the word lookup read an entry while a search goes on adding;
  // the sanitizer build sees a read of moved or freed bytes.
  CResultList list;
  list.AddTail("first entry\r\n");
  const std::string_view first = list.GetAt(0);
  for (const std::string& e : ManyEntries(20000, 200)) list.AddTail(e);
  EXPECT_EQ(first, "first entry\r\n");
  EXPECT_EQ(list.GetAt(0).data(), first.data());
}

TEST(ResultListTest, ResetFreesBlockByBlockWithTheListEmptyAtEveryPump) {
  CResultList list;
  for (const std::string& e : ManyEntries(2000, 5000)) list.AddTail(e);  // about 10 blocks
  RecordingFrontEnd ui;
  bool emptyAtEveryPump = true;
  ui.onPump = [&] {
    emptyAtEveryPump = emptyAtEveryPump && list.GetCount() <= 1;
    // What a pump runs may fill the list anew (the next search's first hit).
    if (list.IsEmpty()) list.AddTail("new\r\n");
  };
  list.Reset(&ui);
  EXPECT_GE(ui.pumps, 9);
  EXPECT_TRUE(emptyAtEveryPump);
  EXPECT_EQ(Items(list), std::vector<std::string>{"new\r\n"});
  EXPECT_EQ(list.GetMaxLength(), 5);
}

}  // namespace

namespace {

TEST(ResultListTest, EntriesFormedInTheirPlaceReadBackAmongCopiedOnes) {
  // The sink writes each entry into the room the list gives it; a long entry
  // takes a block of its own, an empty one no room at all.
  const std::vector<std::string> entries = {
      "first\r\n",
      "",
      std::string(CResultList::kMaxBlockBytes - 1, 'a'),
      "between\r\n",
      std::string(2 * CResultList::kMaxBlockBytes + 3, '\x81'),
      "last\r\n"};
  CResultList list;
  std::vector<std::string> expected;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& entry : entries) {
      char* room = list.AddTailRoom(entry.size());
      if (!entry.empty()) std::memcpy(room, entry.data(), entry.size());
      list.AddTail(entry);
      expected.push_back(entry);
      expected.push_back(entry);
    }
  }
  EXPECT_TRUE(Items(list) == expected);
  EXPECT_EQ(list.ComputeMaxLength(), static_cast<std::ptrdiff_t>(entries[4].size()));
}

TEST(ResultListTest, OnlyAppendingLeavesTheChangeCountAsItWas) {
  // The view keeps the rows in sight when the count stands as before.
  CResultList list;
  for (const std::string& e : ManyEntries(100, 10)) list.AddTail(e);
  const uint64_t start = list.ChangeCount();
  list.AddTail("more\r\n");
  EXPECT_EQ(list.ChangeCount(), start);
  const std::function<void(CResultList&)> changes[] = {
      [](CResultList& l) {
        l.KeepOnly({true, false});
      },
      [](CResultList& l) {
        l.Reorder({1, 0});
      },
      [](CResultList& l) { l.Reset(); },
      [](CResultList& l) { l.ResetKeepingMemory(); },
  };
  uint64_t last = start;
  for (const auto& change : changes) {
    list.AddTail("a\r\n");
    list.AddTail("b\r\n");
    change(list);
    EXPECT_GT(list.ChangeCount(), last);
    last = list.ChangeCount();
  }
}

TEST(ResultListTest, ANewFillTakesTheBlocksKeptFromTheLastOne) {
  // Entries of 4 KiB fill whole blocks: some entry of the last fill began a
  // full-sized block, and the next fill's first entry lands there.
  CResultList list;
  std::set<const char*> starts;
  // Some 24 full-sized blocks.
  for (const std::string& e : ManyEntries(6 * CResultList::kMaxBlockBytes / 1024, 4096)) {
    list.AddTail(e);
  }
  for (std::string_view entry : list) starts.insert(entry.data());
  list.ResetKeepingMemory();
  EXPECT_TRUE(list.IsEmpty());
  list.AddTail("again\r\n");
  EXPECT_TRUE(starts.count(list.GetAt(0).data()) == 1);
  EXPECT_EQ(Items(list), std::vector<std::string>{"again\r\n"});
  // What no entry took is freed aside; the entries stay.
  list.ReleaseSpare();
  EXPECT_EQ(Items(list), std::vector<std::string>{"again\r\n"});
  for (const std::string& e : ManyEntries(3000, 4096)) list.AddTail(e);
  EXPECT_EQ(list.GetCount(), 3001u);
}

TEST(ResultListTest, ReleasingWhileTheHelpersTouchBlocksLeavesTheListWhole) {
  // A list past its first full-sized blocks has helpers touching the next
  // ones; they are let go mid-work, and the list goes on with blocks of its
  // own (the sanitizer build sees a block used after the helper freed it).
  CResultList list;
  const std::vector<std::string> entries = ManyEntries(4 * CResultList::kMaxBlockBytes / 512, 512);
  std::vector<std::string> expected;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& e : entries) list.AddTail(e);
    expected.insert(expected.end(), entries.begin(), entries.end());
    list.ReleaseSpare();
  }
  EXPECT_TRUE(Items(list) == expected);
}

TEST(ResultListTest, ReorderingTakesEventsAndAnEntryAppendedMeanwhileStaysBehind) {
  // Enough entries for several chunks of views (of 256 Ki views): each pump
  // sees the old order, and what one appends follows the reordered entries.
  const size_t count = 800000;
  CResultList list;
  std::vector<std::string> expected;
  for (size_t i = 0; i < count; ++i) list.AddTail(std::to_string(i));
  for (size_t i = count; i-- > 0;) expected.push_back(std::to_string(i));
  RecordingFrontEnd ui;
  int oldOrderPumps = 0;
  ui.onPump = [&] {
    // Either order whole, never one half built.
    if (list.GetAt(0) == "0") {
      ++oldOrderPumps;
      EXPECT_EQ(list.GetAt(count - 1), std::to_string(count - 1));
    } else {
      EXPECT_EQ(list.GetAt(0), expected[0]);
      EXPECT_EQ(list.GetAt(count - 1), "0");
    }
    if (ui.pumps == 2) list.AddTail("late");
  };
  list.Reorder(Reversed(count), &ui);
  expected.push_back("late");
  EXPECT_GE(oldOrderPumps, 3);
  EXPECT_TRUE(Items(list) == expected);
}

}  // namespace
