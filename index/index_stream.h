// An index file read as a stream of little-endian fields through one fixed
// buffer, so that memory does not grow with the file. A read that runs past the
// end of the file fails, and so does every read after it: the caller then ends
// as if the rest of the file were absent. Before each block is read the caller
// may be asked whether to go on, so that a walk over a huge (or sparse) file
// keeps the front end alive and can be stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>

class IndexStream {
 public:
  static constexpr size_t kBufferBytes = 64 * 1024;

  IndexStream();
  ~IndexStream();
  IndexStream(const IndexStream&) = delete;
  IndexStream& operator=(const IndexStream&) = delete;

  // Opens a code page 932 path for reading as raw bytes; false when it is not a
  // regular file that can be read (a FIFO or a device is refused without waiting).
  bool Open(const std::string& cp932Path);
  void Close();
  // Asked before every block read after the first; false stops the stream: the
  // read fails as at the end of the file, and Stopped() tells why.
  void SetBlockCheck(std::function<bool()> keepGoing) { m_keepGoing = std::move(keepGoing); }
  // Ends the stream as if the file ended here, because its reader was stopped.
  void Stop() {
    m_stopped = true;
    m_failed = true;
  }

  bool ReadU8(uint8_t& value) {
    if (m_pos < m_len) {
      value = m_buffer[m_pos++];
      ++m_consumed;
      return true;
    }
    return ReadBytes(&value, 1);
  }
  // Each posting of a long list is read field by field: the buffered case inline.
  bool ReadU16(uint16_t& value) {
    unsigned char b[2];
    if (!Take(b)) return false;
    value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool ReadU32(uint32_t& value) {
    unsigned char b[4];
    if (!Take(b)) return false;
    value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
  }
  bool ReadBytes(void* out, size_t count);
  bool Skip(size_t count);
  // Passes over 11-byte posting records up to and including the end mark
  // 0xFFFFFFFF where a record would begin: the bulk of every walk, so it looks
  // at the buffer directly.
  bool SkipPostings();
  // The bytes already in the buffer and not yet delivered, for a reader that
  // looks ahead (they are delivered by the reads as usual).
  std::span<const unsigned char> Ahead() const {
    return {m_buffer.get() + m_pos, m_failed ? 0 : m_len - m_pos};
  }
  // Whether a read has run short (past the end, on a read error or stopped).
  bool Failed() const { return m_failed; }
  bool Stopped() const { return m_stopped; }
  // Bytes delivered so far, counted from the start of the file.
  uint64_t Consumed() const { return m_consumed; }
  // Bytes of the file not yet delivered, by its size when it was opened: what
  // any count field still to come can describe at most.
  uint64_t Left() const { return m_size > m_consumed ? m_size - m_consumed : 0; }

 private:
  bool Fill();
  template <size_t N>
  bool Take(unsigned char (&out)[N]) {
    if (!m_failed && m_len - m_pos >= N) {
      std::memcpy(out, m_buffer.get() + m_pos, N);
      m_pos += N;
      m_consumed += N;
      return true;
    }
    return ReadBytes(out, N);
  }

  int m_fd = -1;
  std::unique_ptr<unsigned char[]> m_buffer;
  size_t m_pos = 0;
  size_t m_len = 0;
  uint64_t m_consumed = 0;
  uint64_t m_size = 0;
  bool m_failed = false;
  bool m_stopped = false;
  bool m_filledOnce = false;
  std::function<bool()> m_keepGoing;
};
