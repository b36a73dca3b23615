// Posted lines read from a mapping give exactly what a seek and one text-mode
// line read give, also when the file is cut short under the mapping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "index/posted_lines.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace {

// Lines of every shape that matters to text mode: CR LF, LF, lone CR, 0x1A,
// zero bytes, and lines around the longest line read (7,998 bytes).
std::string Generated(std::mt19937& random, size_t bytes) {
  const size_t lengths[] = {0, 1, 5, 40, 300, 7996, 7997, 7998, 7999, 8005, 12000};
  std::string out;
  while (out.size() < bytes) {
    std::string line(lengths[random() % std::size(lengths)], 'a');
    for (char& c : line) c = static_cast<char>('a' + random() % 26);
    if (!line.empty() && random() % 6 == 0) line[random() % line.size()] = '\r';
    if (!line.empty() && random() % 40 == 0) line[random() % line.size()] = 0x1A;
    if (!line.empty() && random() % 20 == 0) line[random() % line.size()] = '\0';
    out += line + (random() % 3 == 0 ? "\n" : "\r\n");
  }
  if (random() % 2) out += "tail without a line end\r";
  return out;
}

std::string Expected(TextModeReader& reader, uint64_t offset) {
  std::string line(PostedLineReader::kLineBytes, '\0');
  reader.Seek(offset);
  line.resize(reader.ReadPiece(line.data(), line.size()));
  return line;
}

TEST(PostedLinesTest, AgreeWithASeekAndOneLineRead) {
  TempDir dir;
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 random(seed);
    const std::string text = Generated(random, 200000);
    const std::string path = dir.Write("d" + std::to_string(seed) + ".txt", text);
    TextModeReader plain(1024);
    ASSERT_TRUE(plain.Open(path));
    PostedLineReader reader;
    ASSERT_TRUE(reader.Open(path));
    // Line starts and any bytes, in order with some going back.
    uint64_t offset = 0;
    for (int i = 0; i < 3000; ++i) {
      switch (random() % 4) {
        case 0:
          offset = random() % (text.size() + 10);
          break;
        case 1:
          offset = text.find('\n', offset) + 1;
          if (offset == 0) offset = text.size();
          break;
        default:
          offset = std::min<uint64_t>(offset + random() % 9000, text.size() + 3);
      }
      size_t textBytes = 0;
      const std::string expected = Expected(plain, offset);
      ASSERT_EQ(std::string(reader.LineAt(offset, &textBytes)), expected)
          << "seed " << seed << ", offset " << offset;
      ASSERT_EQ(textBytes, std::min(expected.find('\0'), expected.size())) << offset;
    }
  }
}

// Another program cuts a file short while its lines are being read: the pages
// past the new end are gone from the mapping (touching them raises SIGBUS) and
// the rest of the last page reads as zeros. The reader then gives what a read
// of the file as it now stands gives, and keeps reading what is left.
TEST(PostedLinesTest, AFileCutShortUnderItsMappingEndsAtItsNewEnd) {
  TempDir dir;
  std::mt19937 random(7);
  const std::string text = Generated(random, 60000);
  // Cut in the middle of a page, at a page boundary, inside the first line, to nothing.
  for (const size_t cut : {size_t{30001}, size_t{32768}, size_t{3}, size_t{0}}) {
    SCOPED_TRACE(cut);
    const std::string path = dir.Write("cut" + std::to_string(cut) + ".txt", text);
    PostedLineReader reader;
    ASSERT_TRUE(reader.Open(path));
    {
      TextModeReader before(1024);
      ASSERT_TRUE(before.Open(path));
      ASSERT_EQ(std::string(reader.LineAt(20000)), Expected(before, 20000));
    }
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(cut)), 0);
    TextModeReader plain(1024);
    ASSERT_TRUE(plain.Open(path));
    // Every line start, then a few from the end backwards, around the cut.
    std::vector<uint64_t> offsets{0, cut, cut + 1, text.size() - 1};
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      offsets.push_back(at + 1);
    }
    offsets.insert(offsets.end(), {cut > 5 ? cut - 5 : 0, 5, 40000});
    for (const uint64_t offset : offsets) {
      size_t textBytes = 0;
      const std::string expected = Expected(plain, offset);
      ASSERT_EQ(std::string(reader.LineAt(offset, &textBytes)), expected) << offset;
      ASSERT_EQ(textBytes, std::min(expected.find('\0'), expected.size())) << offset;
    }
  }
}

// A reader that shares another's file reads it on a thread of its own, also
// after the file was cut short under the mapping both use: the fault of a page
// gone is caught on the thread that touched it.
TEST(PostedLinesTest, AReaderSharingTheFileReadsOnAnotherThread) {
  TempDir dir;
  std::mt19937 random(11);
  const std::string text = Generated(random, 60000);
  const std::string path = dir.Write("shared.txt", text);
  PostedLineReader reader;
  ASSERT_TRUE(reader.Open(path));
  PostedLineReader shared;
  shared.Share(reader);
  ASSERT_TRUE(shared.IsOpen());
  ASSERT_EQ(truncate(path.c_str(), 30001), 0);

  TextModeReader plain(1024);
  ASSERT_TRUE(plain.Open(path));
  std::vector<uint64_t> offsets{0, 29990, 30001, 45000};
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    offsets.push_back(at + 1);
  }
  std::vector<std::string> expected;
  for (const uint64_t offset : offsets) expected.push_back(Expected(plain, offset));

  std::vector<std::string> read;
  std::thread([&] {
    for (const uint64_t offset : offsets) read.emplace_back(shared.LineAt(offset));
  }).join();
  EXPECT_EQ(read, expected);
  // The reader shared from keeps its own view and reads the same.
  for (size_t i = 0; i < offsets.size(); ++i) {
    ASSERT_EQ(std::string(reader.LineAt(offsets[i])), expected[i]) << offsets[i];
  }
}

TEST(PostedLinesTest, NothingToReadWithoutAFile) {
  TempDir dir;
  PostedLineReader reader;
  EXPECT_FALSE(reader.Open(dir.Path() + "missing.txt"));
  EXPECT_FALSE(reader.Open(dir.Path()));  // a folder
  EXPECT_TRUE(reader.LineAt(0).empty());
  ASSERT_TRUE(reader.Open(dir.Write("empty.txt", "")));
  EXPECT_TRUE(reader.LineAt(0).empty());
}

}  // namespace
