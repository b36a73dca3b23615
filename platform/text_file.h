// Text-mode reading of a dictionary file as the old platform's C library did it:
// each CR LF pair arrives as one line feed, a CR without a line feed after it
// stays an ordinary byte, and the first byte 0x1A ends the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TextModeReader {
 public:
  TextModeReader() = default;
  ~TextModeReader();
  TextModeReader(const TextModeReader&) = delete;
  TextModeReader& operator=(const TextModeReader&) = delete;

  // Opens a code page 932 path (see NativePath); false when it cannot be opened
  // as a regular file for reading.
  bool Open(const std::string& cp932Path);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }

  // Moves to a byte offset of the file as stored (a CR LF pair counts two).
  bool Seek(uint64_t rawOffset);

  // Reads the next piece like fgets: up to and including the next line feed, at
  // most maxBytes bytes, or up to the end of the file. Returns the number of bytes
  // stored in buf (no terminating zero is added); 0 at the end of the file or on
  // a read error, which ends the file as at its end.
  size_t ReadPiece(char* buf, size_t maxBytes);

  // Offset in the file as stored of the next byte ReadPiece would deliver.
  uint64_t RawOffset() const;

 private:
  bool Fill();

  int m_fd = -1;
  bool m_eof = false;
  uint64_t m_bufferStart = 0;  // raw offset of m_buffer[0]
  size_t m_pos = 0;
  size_t m_len = 0;
  std::string m_buffer;
};
