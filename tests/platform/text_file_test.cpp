/*
 * Checks the pieces and raw offsets that TextModeReader delivers, against expectations written by
 * hand and against a plain reference reading of the same bytes. ReadAll drains an open reader into
 * Piece values, and Pieces repeats that over several buffer sizes to show that block ends leave no
 * trace. The later tests cover seeking, refused paths and reopening, where state from an earlier
 * read must not leak into the next.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

// The offset counts bytes of the file, not of the translated text: "ab\r\n" gives "ab\n" with
// offset 4.
struct Piece {
  std::string text;
  uint64_t rawOffsetAfter;
  bool operator==(const Piece&) const = default;
};

// PrintToString escapes control bytes, so a CR or a zero byte can be seen in a failure message.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << testing::PrintToString(p.text) << "@" << p.rawOffsetAfter;
}

// Reads from the reader's current position until a piece of length 0, so after a Seek it returns
// just the rest of the file.
std::vector<Piece> ReadAll(TextModeReader& reader, size_t maxBytes) {
  std::vector<Piece> pieces;
  std::string buf(maxBytes + 1, '#');
  for (size_t n; (n = reader.ReadPiece(buf.data(), maxBytes)) > 0;) {
    EXPECT_LE(n, maxBytes);
    EXPECT_EQ(buf[maxBytes], '#');  // nothing written past maxBytes
    pieces.push_back({buf.substr(0, n), reader.RawOffset()});
  }
  return pieces;
}

// The reading as a plain reference: translate the whole file first (CR LF to LF,
// cut at the first 0x1A), then cut pieces at line feeds and at maxBytes.
std::vector<Piece> Reference(const std::string& raw, size_t maxBytes) {
  std::string text;
  std::vector<uint64_t> rawStart;  // raw offset of each translated byte
  size_t i = 0;
  for (; i < raw.size() && raw[i] != '\x1a'; ++i) {
    // Noted before a CR is skipped, so the line feed of a pair maps to the offset of its CR. For
    // "ab\r\ncd" the list becomes 0, 1, 2, 4, 5 and, after the loop, 6; the piece "ab\n" ends at
    // index 3 and so at raw offset 4.
    rawStart.push_back(i);
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    text += raw[i];
  }
  // One entry more than there are text bytes, so that rawStart[end] exists for the last piece.
  // With an end mark it is the offset of the mark itself.
  rawStart.push_back(i);
  std::vector<Piece> pieces;
  for (size_t start = 0; start < text.size();) {
    size_t end = start;
    // The test end == start lets the first byte in without looking back. Otherwise text[end - 1]
    // would lie before the text at first, and later be the previous piece's line feed, giving
    // empty pieces without end.
    while (end < text.size() && end - start < maxBytes && (end == start || text[end - 1] != '\n'))
      ++end;
    pieces.push_back({text.substr(start, end - start), rawStart[end]});
    start = end;
  }
  return pieces;
}

class TextModeReaderTest : public ::testing::Test {
 protected:
  // Pieces of a file with the given content, read with every small buffer size
  // (so that CR LF pairs fall across block ends) and with the default one; all
  // must agree.
  std::vector<Piece> Pieces(const std::string& content, size_t maxBytes) {
    const std::string path = m_dir.Write("f.txt", content);
    TextModeReader reader;
    EXPECT_TRUE(reader.Open(path));
    const std::vector<Piece> expected = ReadAll(reader, maxBytes);
    for (size_t bufferBytes = 2; bufferBytes <= 12; ++bufferBytes) {
      TextModeReader small(bufferBytes);
      EXPECT_TRUE(small.Open(path));
      EXPECT_EQ(ReadAll(small, maxBytes), expected) << "buffer " << bufferBytes;
    }
    return expected;
  }

  TempDir m_dir;
};

TEST_F(TextModeReaderTest, CrLfBecomesLfAndLoneCrStays) {
  EXPECT_EQ(Pieces("ab\r\ncd\r\n\r\nlast", 100),
            (std::vector<Piece>{{"ab\n", 4}, {"cd\n", 8}, {"\n", 10}, {"last", 14}}));
  EXPECT_EQ(Pieces("a\rb\r\n\rc\r", 100), (std::vector<Piece>{{"a\rb\n", 5}, {"\rc\r", 8}}));
  // Just the CR directly before a LF is dropped, and a CR that ends the file stays.
  EXPECT_EQ(Pieces("\r\r\n\n\r", 100), (std::vector<Piece>{{"\r\n", 3}, {"\n", 4}, {"\r", 5}}));
  EXPECT_EQ(Pieces("x\n\r", 100), (std::vector<Piece>{{"x\n", 2}, {"\r", 3}}));
  // The s suffix keeps the zero byte; a plain literal would end there.
  EXPECT_EQ(Pieces("a\0b\r\n"s, 100), (std::vector<Piece>{{"a\0b\n"s, 5}}));
  EXPECT_TRUE(Pieces("", 100).empty());
}

TEST_F(TextModeReaderTest, FirstEndOfFileMarkEndsTheFile) {
  // The literal is split because "ef" would otherwise be read as more hex digits of \x1a. The last
  // offset is 5, the place of the mark, which is not counted as read.
  EXPECT_EQ(Pieces("ab\ncd\x1a"
                   "ef\n\x1a",
                   100),
            (std::vector<Piece>{{"ab\n", 3}, {"cd", 5}}));
  EXPECT_TRUE(Pieces("\x1a\r\n", 100).empty());
  EXPECT_EQ(Pieces("a\r\x1a", 100), (std::vector<Piece>{{"a\r", 2}}));
}

TEST_F(TextModeReaderTest, LongLinesArriveInPiecesOfMaxBytes) {
  EXPECT_EQ(Pieces("abcdefghij\n", 4),
            (std::vector<Piece>{{"abcd", 4}, {"efgh", 8}, {"ij\n", 11}}));
  // A line of exactly maxBytes: its line feed is a piece of its own.
  EXPECT_EQ(Pieces("abcd\r\nxy", 4), (std::vector<Piece>{{"abcd", 4}, {"\n", 6}, {"xy", 8}}));
  // A CR LF pair is one byte and never split by the limit.
  EXPECT_EQ(Pieces("abc\r\nd", 4), (std::vector<Piece>{{"abc\n", 5}, {"d", 6}}));
  EXPECT_EQ(Pieces("ab\r\n", 1), (std::vector<Piece>{{"a", 1}, {"b", 2}, {"\n", 4}}));

  const std::string line(6117, 'x');
  // The long line fills its piece exactly, so the CR LF comes alone and moves the offset by two,
  // to 6119; "next\r\n" adds six.
  EXPECT_EQ(Pieces(line + "\r\nnext\r\n", 6117),
            (std::vector<Piece>{{line, 6117}, {"\n", 6119}, {"next\n", 6125}}));
}

TEST_F(TextModeReaderTest, AgreesWithThePlainReferenceOnGeneratedText) {
  std::string content;
  uint32_t state = 7;
  // CR and LF stand twice among the nine bytes, so about one place in twenty starts a CR LF pair.
  const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', '\x8e', '\xab', ' '};
  for (int i = 0; i < 30000; ++i) {
    state = state * 1103515245 + 12345;
    // The upper bits are used because the low bits of such a generator repeat after a short cycle.
    content += alphabet[(state >> 16) % sizeof alphabet];
  }
  const std::string path = m_dir.Write("gen.txt", content);
  const std::string withMark = content.substr(0, 20000) + "\x1a" + content.substr(20000);
  const std::string markPath = m_dir.Write("mark.txt", withMark);
  for (size_t bufferBytes :
       {size_t{2}, size_t{3}, size_t{7}, size_t{4096}, TextModeReader::kDefaultBufferBytes}) {
    for (size_t maxBytes : {size_t{1}, size_t{3}, size_t{100}, size_t{6117}}) {
      TextModeReader reader(bufferBytes);
      ASSERT_TRUE(reader.Open(path));
      ASSERT_EQ(ReadAll(reader, maxBytes), Reference(content, maxBytes))
          << bufferBytes << " " << maxBytes;
      // The same reader goes on to the second file, so this Open must also drop the end reached in
      // the first.
      ASSERT_TRUE(reader.Open(markPath));
      ASSERT_EQ(ReadAll(reader, maxBytes), Reference(withMark, maxBytes))
          << bufferBytes << " " << maxBytes;
    }
  }
}

TEST_F(TextModeReaderTest, SeekMovesToARawOffset) {
  const std::string path = m_dir.Write("s.txt", "one\r\ntwo\r\nthree");
  for (size_t bufferBytes : {size_t{2}, size_t{5}, TextModeReader::kDefaultBufferBytes}) {
    TextModeReader reader(bufferBytes);
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.RawOffset(), 0u);
    char buf[100];
    ASSERT_EQ(reader.ReadPiece(buf, sizeof buf), 4u);
    EXPECT_EQ(reader.RawOffset(), 5u);
    ASSERT_TRUE(reader.Seek(10));
    EXPECT_EQ(reader.RawOffset(), 10u);
    EXPECT_EQ(ReadAll(reader, 100), (std::vector<Piece>{{"three", 15}}));
    // The reader stands at the end of the file here, and seeking back must make it deliver text
    // again.
    ASSERT_TRUE(reader.Seek(5));
    EXPECT_EQ(ReadAll(reader, 100), (std::vector<Piece>{{"two\n", 10}, {"three", 15}}));
    // The CR at offset 3 is not looked back at: the LF alone is a piece and ends at 5.
    ASSERT_TRUE(reader.Seek(4));  // onto the LF of a pair
    EXPECT_EQ(ReadAll(reader, 3),
              (std::vector<Piece>{{"\n", 5}, {"two", 8}, {"\n", 10}, {"thr", 13}, {"ee", 15}}));
    ASSERT_TRUE(reader.Seek(3));  // onto the CR of a pair
    ASSERT_EQ(reader.ReadPiece(buf, sizeof buf), 1u);
    EXPECT_EQ(buf[0], '\n');
    EXPECT_EQ(reader.RawOffset(), 5u);
    // Seeking past the end succeeds; the next read reports the end.
    ASSERT_TRUE(reader.Seek(1000));
    EXPECT_EQ(reader.ReadPiece(buf, sizeof buf), 0u);
  }
}

TEST_F(TextModeReaderTest, OpensOnlyRegularFiles) {
  TextModeReader reader;
  char buf[10];
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(reader.ReadPiece(buf, sizeof buf), 0u);
  EXPECT_FALSE(reader.Seek(0));
  EXPECT_FALSE(reader.Open(m_dir.Path() + "missing.txt"));
  EXPECT_FALSE(reader.Open(m_dir.Path()));  // a directory
  const std::string fifo = m_dir.Path() + "fifo";
  // The owner may read the fifo, so missing permission is not what makes Open fail.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(reader.Open(fifo));  // returns at once: no writer is waited for
  EXPECT_FALSE(reader.Open("/dev/null"));
  EXPECT_FALSE(reader.IsOpen());

  // A code page 932 path names the file-system file 辞書.txt.
  m_dir.Write("辞書.txt", "hit\r\n");
  ASSERT_TRUE(reader.Open(m_dir.Path() + "\x8e\xab\x8f\x91.txt"));
  EXPECT_EQ(ReadAll(reader, 10), (std::vector<Piece>{{"hit\n", 5}}));
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(reader.ReadPiece(buf, sizeof buf), 0u);
}

TEST_F(TextModeReaderTest, ReopeningStartsAfresh) {
  const std::string a = m_dir.Write("a.txt", "aaaa\r\nmore");
  const std::string b = m_dir.Write("b.txt", "b\n");
  TextModeReader reader(3);
  ASSERT_TRUE(reader.Open(a));
  char buf[3];
  // Leaves an "a" and the rest of a.txt unread. Opening b.txt must discard them and count from 0
  // again, so its piece ends at 2.
  ASSERT_EQ(reader.ReadPiece(buf, 3), 3u);
  ASSERT_TRUE(reader.Open(b));
  EXPECT_EQ(ReadAll(reader, 10), (std::vector<Piece>{{"b\n", 2}}));
}

}  // namespace
