// The helper that touches a large list's next blocks: every array it hands
// out is whole and its own, taken before or after the helper had time, and
// what it touched and nobody took comes back when it stops.
#include "engine/page_warmer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <thread>

namespace {

TEST(PageWarmerTest, EveryArrayTakenIsWholeAndItsOwn) {
  constexpr size_t kCount = 3 * 4096 + 5;  // ends inside a page
  std::set<const uint64_t*> seen;
  std::vector<PageArray<uint64_t>> taken;
  {
    PageWarmer<uint64_t> warmer(kCount, 2);
    for (int i = 0; i < 12; ++i) {
      // Some taken at once, some after the helper had time to fill up.
      if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      PageArray<uint64_t> array = warmer.Take();
      ASSERT_TRUE(array);
      for (size_t j = 0; j < kCount; ++j) array[j] = j;  // the sanitizer sees a short array
      EXPECT_TRUE(seen.insert(array.get()).second);
      taken.push_back(std::move(array));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<PageArray<uint64_t>> rest = warmer.Stop();
    EXPECT_LE(rest.size(), 2u);
    for (const auto& array : rest) {
      array[kCount - 1] = 1;
      EXPECT_TRUE(seen.insert(array.get()).second);
    }
  }
  for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i][kCount - 1], kCount - 1);
}

}  // namespace
