// The dictionary lines that postings name, read as text mode delivers them
// (a CR LF pair as one line feed, a lone CR as an ordinary byte, 0x1A ending
// the file) through one window of the file: postings of one word stand in line
// order, so one read serves every posting that lies close to the one before,
// instead of one system call per posting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class PostedLineReader {
 public:
  // A posted line is read up to this many bytes, its line feed included.
  static constexpr size_t kLineBytes = 7998;
  // Raw bytes that always decide one line: its delivered bytes, and the byte
  // after a CR in the last place.
  static constexpr size_t kLineReach = kLineBytes + 1;
  static constexpr size_t kMaxWindowBytes = 256 * 1024;
  // Room read for a posting's line beyond its offset: most lines are shorter,
  // and a longer one is read again from its start with room for the longest.
  static constexpr size_t kLineRoom = 1024;

  // windowBytes bounds one read (small sizes are for tests).
  explicit PostedLineReader(size_t windowBytes = kMaxWindowBytes);
  ~PostedLineReader();
  PostedLineReader(const PostedLineReader&) = delete;
  PostedLineReader& operator=(const PostedLineReader&) = delete;

  // Opens a code page 932 path when it names a regular file it can read.
  bool Open(const std::string& cp932Path);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }

  // Whether the window holds enough to give the line at offset.
  bool Serves(uint64_t offset) const;
  // Reads the window from offset, so that it also serves the lines of postings
  // up to reachEnd (the offset of the last of them; bounded by the window).
  void ReadWindow(uint64_t offset, uint64_t reachEnd);
  // The line at a byte offset of the file as stored, up to and including its
  // line feed, at most kLineBytes bytes, or up to the end of the file: empty
  // at or beyond the end. Reads from offset when the window does not serve it.
  // The view lasts until the next call; textBytes, when given, receives the
  // length of its text, up to its first zero byte (lines are C strings).
  std::string_view LineAt(uint64_t offset, size_t* textBytes = nullptr);

 private:
  void Load(uint64_t offset, size_t bytes);

  int m_fd = -1;
  size_t m_windowBytes;
  std::unique_ptr<char[]> m_window;
  uint64_t m_start = 0;       // file offset of m_window[0]
  size_t m_len = 0;           // bytes held
  bool m_reachesEnd = false;  // the window holds the end of the file
  std::string m_line;
};
