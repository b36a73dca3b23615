// Posted lines read through a window give exactly what a seek and one
// text-mode line read give, wherever the window begins and ends.
#include <gtest/gtest.h>

#include <random>
#include <string>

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
    // The smallest window (one line's reach) and a larger one.
    for (size_t window : {size_t{1}, size_t{30000}}) {
      PostedLineReader reader(window);
      ASSERT_TRUE(reader.Open(path));
      // Line starts and any bytes, in order with some going back, each read
      // either alone or with a window planned to reach a later offset.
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
        if (random() % 2 && !reader.Serves(offset)) {
          reader.ReadWindow(offset, offset + random() % 40000);
        }
        size_t textBytes = 0;
        const std::string expected = Expected(plain, offset);
        ASSERT_EQ(std::string(reader.LineAt(offset, &textBytes)), expected)
            << "seed " << seed << ", window " << window << ", offset " << offset;
        ASSERT_EQ(textBytes, std::min(expected.find('\0'), expected.size())) << offset;
      }
    }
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
