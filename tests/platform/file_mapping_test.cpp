// Mappings kept across requests for the same unchanged file, dropped when the
// file changes or too many are kept, and read safely when another program
// cuts the file short under them.
#include "platform/file_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

std::shared_ptr<const FileMapping> Map(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::shared_ptr<const FileMapping> mapping = MapRegularFile(fd);
  close(fd);
  return mapping;
}

std::string Copy(const FileMapping& mapping, uint64_t offset, size_t maxBytes, char stop) {
  std::string out(maxBytes, '#');
  const std::optional<size_t> got = mapping.CopyThrough(offset, maxBytes, stop, out.data());
  if (!got) return "(fault)";
  out.resize(*got);
  return out;
}

TEST(FileMappingTest, CopiesThroughTheStopByteWithinTheFile) {
  TempDir dir;
  const auto mapping = Map(dir.Write("f.txt", "one\ntwo\nthree"));
  ASSERT_TRUE(mapping);
  EXPECT_EQ(mapping->Size(), 13u);
  const struct {
    uint64_t offset;
    size_t maxBytes;
    const char* expected;
  } cases[] = {
      {0, 100, "one\n"}, {4, 100, "two\n"}, {1, 2, "ne"}, {8, 100, "three"},
      {12, 100, "e"},    {13, 100, ""},     {500, 9, ""}, {0, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Copy(*mapping, c.offset, c.maxBytes, '\n'), c.expected) << c.offset;
  }
}

TEST(FileMappingTest, AnUnchangedFileSharesItsMappingAChangedOneIsMappedAgain) {
  TempDir dir;
  const std::string path = dir.Write("f.txt", "first\n");
  const auto first = Map(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(Map(path), first);

  // The same size, another modification time.
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "FIRST\n", 6, 0), 6);
  const timespec other[2] = {{0, UTIME_OMIT}, {1000000000, 1}};
  ASSERT_EQ(futimens(fd, other), 0);
  close(fd);
  const auto second = Map(path);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(Copy(*second, 0, 100, '\n'), "FIRST\n");

  // Another size.
  dir.Write("f.txt", "a longer text\n");
  const auto third = Map(path);
  ASSERT_TRUE(third);
  EXPECT_NE(third, second);
  EXPECT_EQ(third->Size(), 14u);
  EXPECT_EQ(Map(path), third);
}

TEST(FileMappingTest, OnlyTheMostRecentlyAskedForFilesStayMapped) {
  TempDir dir;
  std::vector<std::string> paths;
  for (size_t i = 0; i <= FileMapping::kMaxKeptFiles; ++i) {
    paths.push_back(dir.Write("f" + std::to_string(i) + ".txt", std::string(i + 1, 'x')));
  }
  const std::weak_ptr<const FileMapping> oldest = Map(paths[0]);
  for (size_t i = 1; i < FileMapping::kMaxKeptFiles; ++i) ASSERT_TRUE(Map(paths[i]));
  // Nobody holds it, yet it is kept: one of the last kMaxKeptFiles asked for.
  EXPECT_FALSE(oldest.expired());
  ASSERT_TRUE(Map(paths[FileMapping::kMaxKeptFiles]));
  EXPECT_TRUE(oldest.expired());
}

TEST(FileMappingTest, WhatCannotBeMapped) {
  TempDir dir;
  EXPECT_EQ(MapRegularFile(-1), nullptr);
  const int folder = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  EXPECT_EQ(MapRegularFile(folder), nullptr);
  close(folder);
  const auto empty = Map(dir.Write("empty.txt", ""));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Size(), 0u);
  EXPECT_EQ(Copy(*empty, 0, 10, '\n'), "");
}

TEST(FileMappingTest, ACopyFromPagesThatACutTookAwayFails) {
  TempDir dir;
  const long page = sysconf(_SC_PAGESIZE);
  const std::string path = dir.Write("big.txt", std::string(8 * page, 'b') + "\n");
  const auto mapping = Map(path);
  ASSERT_TRUE(mapping);
  ASSERT_EQ(truncate(path.c_str(), page + 10), 0);
  const struct {
    uint64_t offset;
    size_t maxBytes;
    std::string expected;
  } cases[] = {
      {0, 5, "bbbbb"},                                              // before the cut
      {static_cast<uint64_t>(page) + 10, 4, std::string(4, '\0')},  // the last page reads zeros
      {static_cast<uint64_t>(3 * page), 4, "(fault)"},              // a page past the end
      {static_cast<uint64_t>(page) + 100, static_cast<size_t>(page), "(fault)"},  // runs into one
      {0, 5, "bbbbb"},  // and the mapping still reads what is left
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Copy(*mapping, c.offset, c.maxBytes, '\n'), c.expected) << c.offset;
  }
}

// A fault that no guarded copy made, and a SIGBUS sent by another process,
// end the program as they would without the guard.
TEST(FileMappingDeathTest, OtherBusErrorsStillEndTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  const long page = sysconf(_SC_PAGESIZE);
  const std::string path = dir.Write("big.txt", std::string(4 * page, 'b'));
  ASSERT_TRUE(Map(path));  // the guard's handler is in place from here on
  EXPECT_DEATH(
      {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        auto* bytes = static_cast<volatile const char*>(
            mmap(nullptr, 4 * page, PROT_READ, MAP_SHARED, fd, 0));
        if (truncate(path.c_str(), 0) == 0) std::fprintf(stderr, "%d", bytes[2 * page]);
      },
      "");
  EXPECT_DEATH(raise(SIGBUS), "");
}

}  // namespace
