#include "engine/result_list.h"

#include <gtest/gtest.h>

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

TEST(ResultListTest, BaseOperations) {
  CResultList list;
  for (const char* item : {"a", "b", "c", "d"}) list.AddTail(item);
  EXPECT_EQ(list.GetHead(), "a");
  EXPECT_EQ(list.GetAt(3), "d");
  list.KeepOnly({true, false, false, true});
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(list.TakeAll(), (std::vector<std::string>{"a", "d"}));
  EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
