/*
 * Delivers the bytes of an index file from one refilled buffer, so that a field may straddle two
 * blocks. ReadBytes takes over where the inline reads find too little buffered, and turns a failed
 * Fill into the lasting failure state. SkipPostings scans the buffer itself and returns to the
 * field reads at a block's edge. Delivering bytes moves m_pos and m_consumed together, since Left
 * is computed from the latter.
 */
#include "index/index_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "index/string_tree_index.h"
#include "platform/dir_listing.h"

IndexStream::IndexStream() : m_buffer(std::make_unique<unsigned char[]>(kBufferBytes)) {}

IndexStream::~IndexStream() {
  Close();
}

bool IndexStream::Open(const std::string& cp932Path) {
  Close();
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; the flag is cleared again once
  // fstat has shown a regular file.
  const int fd = open(NativePath(cp932Path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  m_fd = fd;
  m_size = static_cast<uint64_t>(st.st_size);
  return true;
}

void IndexStream::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  m_pos = 0;
  m_len = 0;
  m_consumed = 0;
  m_size = 0;
  m_failed = false;
  m_stopped = false;
  m_filledOnce = false;
}

bool IndexStream::Fill() {
  // Emptied first, so that after a failed fill ReadU8, which does not look at m_failed, goes on to
  // ReadBytes and fails there.
  m_pos = 0;
  m_len = 0;
  if (m_fd < 0) return false;
  if (m_filledOnce && m_keepGoing && !m_keepGoing()) {
    Stop();
    return false;
  }
  m_filledOnce = true;
  for (;;) {
    const ssize_t got = read(m_fd, m_buffer.get(), kBufferBytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    m_len = static_cast<size_t>(got);
    return true;
  }
}

bool IndexStream::ReadBytes(void* out, size_t count) {
  unsigned char* dest = static_cast<unsigned char*>(out);
  while (count > 0) {
    if (m_failed) return false;
    if (m_pos == m_len && !Fill()) {
      m_failed = true;
      return false;
    }
    // With one byte left of a four-byte field, this round copies 1 and the next, after a refill,
    // 3.
    const size_t n = std::min(count, m_len - m_pos);
    if (dest) {
      std::memcpy(dest, m_buffer.get() + m_pos, n);
      dest += n;
    }
    m_pos += n;
    m_consumed += n;
    count -= n;
  }
  return !m_failed;
}

bool IndexStream::Skip(size_t count) {
  return ReadBytes(nullptr, count);
}

bool IndexStream::SkipPostings() {
  for (;;) {
    // Whole records in the buffer are looked at in place. Offsets below 2 GiB
    // rarely hold a byte 0xFF, so the search goes from one such byte to the
    // next and asks only there whether an end mark begins a record.
    const unsigned char* const base = m_buffer.get() + m_pos;
    const size_t records = (m_len - m_pos) / kPostingBytes;
    const unsigned char* const end = base + records * kPostingBytes;
    for (const unsigned char* p = base; p < end;) {
      const void* hit = std::memchr(p, 0xFF, static_cast<size_t>(end - p));
      if (!hit) break;
      const size_t at = static_cast<size_t>(static_cast<const unsigned char*>(hit) - base);
      // A hit at 25 belongs to the record at 22, whose first four bytes decide; a 0xFF in another
      // field is passed over with its record.
      const size_t record = at - at % kPostingBytes;
      const unsigned char* r = base + record;
      if ((r[0] & r[1] & r[2] & r[3]) == 0xFF) {
        m_pos += record + 4;
        m_consumed += record + 4;
        return true;
      }
      p = r + kPostingBytes;
    }
    m_pos += records * kPostingBytes;
    m_consumed += records * kPostingBytes;
    // A record that the buffer's end cuts: field by field.
    uint32_t offset;
    // Fewer than 11 bytes may also be a whole end mark with other fields behind it, so only four
    // are read before deciding.
    if (!ReadU32(offset)) return false;
    if (offset == kPostingsEndMark) return true;
    if (!Skip(kPostingBytes - 4)) return false;
  }
}
