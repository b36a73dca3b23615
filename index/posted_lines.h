// The dictionary lines that postings name, read as text mode delivers them (a
// CR LF pair as one line feed, a lone CR as an ordinary byte, 0x1A ending the
// file) from a mapping of the file that stays in place across searches, so
// that a line costs no system call: a frequent word's lines stand everywhere
// in the file, and copying the file anew for each search would cost more than
// scanning it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class FileMapping;

class PostedLineReader {
 public:
  // A posted line is read up to this many bytes, its line feed included.
  static constexpr size_t kLineBytes = 7998;
  // Raw bytes that always decide one line: its delivered bytes, and the byte
  // after a CR in the last place.
  static constexpr size_t kLineReach = kLineBytes + 1;

  PostedLineReader();
  ~PostedLineReader();
  PostedLineReader(const PostedLineReader&) = delete;
  PostedLineReader& operator=(const PostedLineReader&) = delete;

  // Opens a code page 932 path when it names a regular file it can read.
  bool Open(const std::string& cp932Path);
  // Reads the file that other has open, with a line buffer of its own: one
  // reader for each thread that reads the lines of the same file.
  void Share(const PostedLineReader& other);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

  // The line at a byte offset of the file as stored, up to and including its
  // line feed, at most kLineBytes bytes, or up to the end of the file: empty
  // at or beyond the end. The view lasts until the next call; textBytes, when
  // given, receives the length of its text, up to its first zero byte (lines
  // are C strings). A file cut short while it is open ends at its new end, as
  // a read would find it.
  std::string_view LineAt(uint64_t offset, size_t* textBytes = nullptr);
  // The line at offset is going to be asked for soon.
  void Prefetch(uint64_t offset) const;

 private:
  // The raw bytes of the line at offset, through its line feed, into m_line,
  // and where the first zero byte among them stands (copied when none does);
  // false when the file now ends before them (the end is then known anew).
  bool CopyRaw(uint64_t offset, size_t* copied, size_t* zeroAt);
  // Learns the file's size again after it turned out to end earlier than mapped.
  void ShrinkToFile();

  struct OpenFile;
  std::shared_ptr<const OpenFile> m_file;  // shared by the readers of one file
  uint64_t m_end = 0;                      // bytes of the file that can be read
  std::unique_ptr<char[]> m_line;
};
