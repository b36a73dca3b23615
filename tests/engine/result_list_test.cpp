#include "engine/result_list.h"

#include <gtest/gtest.h>

#include "support/recording_front_end.h"

namespace {

std::vector<std::string> Items(const CResultList& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

TEST(ResultListTest, SortedInsertsCompareAsTheyShould) {
  CResultList list;
  RecordingFrontEnd ui;
  list.SetPump(&ui);
  list.AddSortedNoCase("banana");
  list.AddSortedNoCase("Apple");
  list.AddSortedNoCase("cherry");
  list.AddSortedNoCase("apple");  // equal under the case-insensitive order: goes after
  EXPECT_EQ(Items(list), (std::vector<std::string>{"Apple", "apple", "banana", "cherry"}));
  EXPECT_GT(ui.pumps, 0);  // one message per element walked

  EXPECT_TRUE(list.AddUniqueNoCase("BANANA"));
  EXPECT_FALSE(list.AddUniqueNoCase("date"));
  EXPECT_EQ(list.GetCount(), 5u);
  EXPECT_EQ(list.GetAt(4), "date");

  CResultList exact;
  exact.AddSorted("b");
  exact.AddSorted("B");
  exact.AddSorted("a");
  EXPECT_EQ(Items(exact), (std::vector<std::string>{"B", "a", "b"}));
}

TEST(ResultListTest, CachedLengths) {
  CResultList list;
  EXPECT_EQ(list.GetMaxLength(), -1);
  EXPECT_EQ(list.GetMinLength(), -1);
  list.AddTail("abcd");
  list.AddTail("abcdef");
  EXPECT_EQ(list.GetMinLength(), 4);
  EXPECT_EQ(list.GetMaxLength(), 6);
  list.AddTail("abcdefgh");
  EXPECT_EQ(list.GetMaxLength(), 6);  // cached until computed again
  EXPECT_EQ(list.ComputeMaxLength(), 8);
  list.Reset();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.ComputeMaxLength(), -1);
  EXPECT_EQ(list.ComputeMinLength(), -1);
}

TEST(ResultListTest, BaseOperations) {
  CResultList list;
  list.AddTail("b");
  list.AddHead("a");
  list.InsertBefore(2, "d");
  list.InsertBefore(2, "c");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c", "d"}));
  list.RemoveAt(1);
  list.KeepOnly({true, false, true});
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(list.TakeAll(), (std::vector<std::string>{"a", "d"}));
  EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
