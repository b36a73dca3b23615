// Text-mode reading of a dictionary file as the old platform's C library did it:
// each CR LF pair arrives as one line feed, a CR without a line feed after it
// stays an ordinary byte, and the first byte 0x1A ends the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Opens a code page 932 path (see NativePath) for reading when it names a regular
// file: the file descriptor (close-on-exec, advised for reading straight
// through), or -1. A directory, FIFO or device is refused without blocking.
int OpenRegularFileForReading(std::string_view cp932Path);
// The same for a path as the file system names it (UTF-8); why, when given,
// says why the file cannot be opened.
int OpenRegularNativeFile(const std::string& nativePath, std::string* why = nullptr);

class TextModeReader {
 public:
  static constexpr size_t kDefaultBufferBytes = 256 * 1024;

  // bufferBytes is the size of one block read from the file (at least 2, so that
  // a CR and the byte after it always fit; small sizes are for tests).
  explicit TextModeReader(size_t bufferBytes = kDefaultBufferBytes);
  ~TextModeReader();
  TextModeReader(const TextModeReader&) = delete;
  TextModeReader& operator=(const TextModeReader&) = delete;

  // Opens a code page 932 path and moves to its start; false when it cannot be
  // opened as a regular file for reading (see OpenRegularFileForReading).
  bool Open(const std::string& cp932Path);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }

  // Moves to a byte offset of the file as stored (a CR LF pair counts two) and
  // clears the end of the file; false when no file is open.
  bool Seek(uint64_t rawOffset);

  // Reads the next piece like fgets: up to and including the next line feed, at
  // most maxBytes bytes, or up to the end of the file. Returns the number of bytes
  // stored in buf (no terminating zero is added); 0 at the end of the file or on
  // a read error, which ends the file as at its end.
  size_t ReadPiece(char* buf, size_t maxBytes);

  // Offset in the file as stored of the next byte ReadPiece would deliver (after
  // the end: the offset of the 0x1A that ended it, or the file's size).
  uint64_t RawOffset() const { return m_bufferStart + m_pos; }

 private:
  bool Fill();

  int m_fd = -1;
  bool m_eof = false;          // nothing more comes from the file
  uint64_t m_bufferStart = 0;  // raw offset of m_buffer[0]
  size_t m_pos = 0;            // next byte to deliver
  size_t m_len = 0;            // bytes held
  size_t m_bufferBytes;
  std::string m_buffer;
};
