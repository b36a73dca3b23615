// Mappings for the result list's large arrays: whole, aligned to a huge page,
// advised as asked (a thread that must not wait never gets a huge page), and
// refused cleanly where no mapping can be made.
#include "platform/page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace {

// The advice flags ("hg" huge pages, "nh" never huge pages) of the mapping
// that holds address, from /proc/self/smaps; nothing where it cannot be read.
std::optional<std::string> VmFlagsAt(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  bool inside = false;
  std::string line;
  while (std::getline(smaps, line)) {
    unsigned long long from = 0;
    unsigned long long to = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2 &&
        line.find(' ') > line.find('-')) {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return std::nullopt;
}

bool SystemHasHugePages() {
  std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
  return enabled.good();
}

TEST(PageMemoryTest, MappingsAreWholeAlignedAndAdvisedAsAsked) {
  const size_t sizes[] = {
      1, 4096, kHugePageBytes - 1, kHugePageBytes, kHugePageBytes + 1, 3 * kHugePageBytes};
  for (const PageSize pages : {PageSize::kSmallOnly, PageSize::kHugeWherePossible}) {
    for (const size_t size : sizes) {
      SCOPED_TRACE(std::to_string(size) + (pages == PageSize::kSmallOnly ? " small" : " huge"));
      PageArray<char> array = MapArray<char>(size, pages);
      ASSERT_TRUE(array);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(array.get()) % kHugePageBytes, 0u);
      EXPECT_EQ(array.get_deleter().mappedBytes, WholeHugePages(size));
      // Every byte of the whole huge pages is there to write.
      for (size_t at = 0; at < WholeHugePages(size); at += 4096) array[at] = 1;
      array[WholeHugePages(size) - 1] = 1;
      if (!SystemHasHugePages()) continue;
      const std::optional<std::string> flags = VmFlagsAt(array.get());
      ASSERT_TRUE(flags.has_value());
      EXPECT_NE(flags->find(pages == PageSize::kSmallOnly ? " nh " : " hg "), std::string::npos)
          << *flags;
    }
  }
}

TEST(PageMemoryTest, WhatCannotBeMappedIsRefusedAndHeapArraysFreeAsTheyCame) {
  EXPECT_EQ(MapPages(0, PageSize::kSmallOnly), nullptr);
  EXPECT_EQ(MapPages(SIZE_MAX, PageSize::kHugeWherePossible), nullptr);
  EXPECT_FALSE(TryMapArray<uint64_t>(SIZE_MAX / 8, PageSize::kSmallOnly));
  // A count whose bytes would wrap around to a small size.
  EXPECT_FALSE(TryMapArray<uint64_t>(SIZE_MAX / 8 + 2, PageSize::kSmallOnly));
  EXPECT_THROW(HeapArray<uint64_t>(SIZE_MAX / 8 + 2), std::bad_alloc);
  EXPECT_THROW(MapArray<char>(SIZE_MAX - 4096, PageSize::kSmallOnly), std::bad_alloc);
  // The sanitizer build sees a heap array unmapped, or a mapping freed.
  PageArray<uint64_t> heap = HeapArray<uint64_t>(1000);
  heap[999] = 1;
  EXPECT_EQ(heap.get_deleter().mappedBytes, 0u);
}

}  // namespace
