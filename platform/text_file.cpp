#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/dir_listing.h"
#include "platform/file_kind.h"

namespace {

constexpr char kEndOfFileMark = 0x1A;

bool EndsPlainRun(char c) {
  return c == '\n' || c == '\r' || c == kEndOfFileMark;
}

}  // namespace

int OpenRegularFileForReading(std::string_view cp932Path) {
  return OpenRegularNativeFile(NativePath(cp932Path));
}

int OpenRegularNativeFile(const std::string& nativePath, std::string* why) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  const int fd = open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return -1;
  }
  struct stat st;
  const bool statted = fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    if (why) *why = statted ? NotARegularFile(st.st_mode) : std::strerror(errno);
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

TextModeReader::TextModeReader(size_t bufferBytes)
    : m_bufferBytes(std::max<size_t>(bufferBytes, 2)) {}

TextModeReader::~TextModeReader() {
  Close();
}

bool TextModeReader::Open(const std::string& cp932Path) {
  Close();
  m_fd = OpenRegularFileForReading(cp932Path);
  if (m_fd < 0) return false;
  if (m_buffer.size() < m_bufferBytes) m_buffer.resize(m_bufferBytes);
  return Seek(0);
}

void TextModeReader::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  m_eof = false;
  m_bufferStart = 0;
  m_pos = 0;
  m_len = 0;
}

bool TextModeReader::Seek(uint64_t rawOffset) {
  if (m_fd < 0 || rawOffset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
    return false;
  }
  m_bufferStart = rawOffset;
  m_pos = 0;
  m_len = 0;
  m_eof = false;
  return true;
}

// Keeps the bytes not yet delivered at the front of the buffer and reads the next
// block behind them. False when nothing more came; a read error ends the file
// as its end would.
bool TextModeReader::Fill() {
  if (m_eof) return false;
  m_bufferStart += m_pos;
  std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_len - m_pos);
  m_len -= m_pos;
  m_pos = 0;
  for (;;) {
    const ssize_t got = pread(m_fd, m_buffer.data() + m_len, m_bufferBytes - m_len,
                              static_cast<off_t>(m_bufferStart + m_len));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      m_eof = true;
      return false;
    }
    m_len += static_cast<size_t>(got);
    return true;
  }
}

size_t TextModeReader::ReadPiece(char* buf, size_t maxBytes) {
  if (m_fd < 0) return 0;
  size_t stored = 0;
  while (stored < maxBytes) {
    if (m_pos == m_len && !Fill()) break;
    const char* p = m_buffer.data() + m_pos;
    const size_t n = std::min(m_len - m_pos, maxBytes - stored);
    size_t plain = 0;
    while (plain < n && !EndsPlainRun(p[plain])) ++plain;
    std::memcpy(buf + stored, p, plain);
    stored += plain;
    m_pos += plain;
    if (plain == n) continue;

    const char c = p[plain];
    if (c == kEndOfFileMark) {
      m_len = m_pos;
      m_eof = true;
      break;
    }
    if (c == '\r') {
      // The byte after a CR may still be in the file: read on with the CR kept.
      if (m_pos + 1 == m_len) Fill();
      if (m_pos + 1 >= m_len || m_buffer[m_pos + 1] != '\n') {
        buf[stored++] = '\r';
        ++m_pos;
        continue;
      }
      ++m_pos;  // the CR of a CR LF pair; the line feed follows
    }
    buf[stored++] = '\n';
    ++m_pos;
    break;
  }
  return stored;
}
