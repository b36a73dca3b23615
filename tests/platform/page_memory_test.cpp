// Mappings for the result list's large arrays: whole, advised never to take a
// huge page (whose fault may wait for memory to be compacted), and refused
// cleanly where no mapping can be made.
#include "platform/page_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

TEST(PageMemoryTest, MappingsAreWholeAndTakeNoHugePages) {
  for (const size_t size :
       {size_t{1}, size_t{4096}, size_t{4097}, size_t{2} << 20, size_t{3} << 20}) {
    SCOPED_TRACE(size);
    PageArray<char> array = MapArray<char>(size);
    ASSERT_TRUE(array);
    EXPECT_EQ(array.get_deleter().mappedBytes, size);
    // Every byte is there to write.
    for (size_t at = 0; at < size; at += 4096) array[at] = 1;
    array[size - 1] = 1;
    if (!SystemHasHugePages()) continue;
    const std::optional<std::string> flags = VmFlagsAt(array.get() + size - 1);
    ASSERT_TRUE(flags.has_value());
    EXPECT_NE(flags->find(" nh "), std::string::npos) << *flags;
  }
}

TEST(PageMemoryTest, WhatCannotBeMappedIsRefusedAndHeapArraysFreeAsTheyCame) {
  EXPECT_EQ(MapPages(0), nullptr);
  EXPECT_EQ(MapPages(SIZE_MAX - 4095), nullptr);
  EXPECT_FALSE(TryMapArray<uint64_t>(SIZE_MAX / 8));
  // A count whose bytes would wrap around to a small size.
  EXPECT_FALSE(TryMapArray<uint64_t>(SIZE_MAX / 8 + 2));
  EXPECT_THROW(HeapArray<uint64_t>(SIZE_MAX / 8 + 2), std::bad_alloc);
  EXPECT_THROW(MapArray<char>(SIZE_MAX - 4096), std::bad_alloc);
  // The sanitizer build sees a heap array unmapped, or a mapping freed.
  PageArray<uint64_t> heap = HeapArray<uint64_t>(1000);
  heap[999] = 1;
  EXPECT_EQ(heap.get_deleter().mappedBytes, 0u);
}

TEST(PageMemoryTest, TouchingBringsInEveryPageOfARangeHoweverItIsAligned) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Ranges that begin and end inside pages, and whole pages.
  const struct {
    size_t from;
    size_t bytes;
  } cases[] = {{0, 1}, {0, 4096}, {100, 8192}, {4095, 2}, {1, 3 * 4096 - 2}, {4000, 5 * 4096}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    SCOPED_TRACE(c.bytes);
    const size_t mapped = 8 * page;
    PageArray<char> memory = MapArray<char>(mapped);
    ASSERT_TRUE(memory);
    TouchPages(memory.get() + c.from, c.bytes);
    std::vector<unsigned char> resident(mapped / page);
    ASSERT_EQ(mincore(memory.get(), mapped, resident.data()), 0);
    const size_t first = c.from / page;
    const size_t last = (c.from + c.bytes - 1) / page;
    for (size_t i = 0; i < resident.size(); ++i) {
      EXPECT_EQ((resident[i] & 1) != 0, i >= first && i <= last) << "page " << i;
    }
  }
}

}  // namespace
