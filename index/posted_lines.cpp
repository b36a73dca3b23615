#include "index/posted_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/text_file.h"

namespace {

constexpr char kEndOfFileMark = 0x1A;
// Room read for a posting's line beyond its offset: most lines are shorter, and
// a longer one is read again from its start with room for the longest.
constexpr size_t kLineRoom = 1024;

}  // namespace

PostedLineReader::PostedLineReader(size_t windowBytes)
    : m_windowBytes(std::max(windowBytes, kLineReach)),
      m_window(std::make_unique<char[]>(m_windowBytes)) {
  m_line.reserve(kLineBytes);
}

PostedLineReader::~PostedLineReader() {
  Close();
}

bool PostedLineReader::Open(const std::string& cp932Path) {
  Close();
  m_fd = OpenRegularFileForReading(cp932Path);
  return m_fd >= 0;
}

void PostedLineReader::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  m_start = 0;
  m_len = 0;
  m_reachesEnd = false;
}

void PostedLineReader::Load(uint64_t offset, size_t bytes) {
  bytes = std::min(bytes, m_windowBytes);
  m_start = offset;
  m_len = 0;
  m_reachesEnd = false;
  while (m_len < bytes) {
    const ssize_t got =
        pread(m_fd, m_window.get() + m_len, bytes - m_len, static_cast<off_t>(offset + m_len));
    if (got < 0 && errno == EINTR) continue;
    // A read error ends the file there, as text-mode reading does.
    if (got <= 0) {
      m_reachesEnd = true;
      return;
    }
    m_len += static_cast<size_t>(got);
  }
}

bool PostedLineReader::Serves(uint64_t offset) const {
  if (offset < m_start || offset > m_start + m_len) return false;
  // Enough of the line to decide it: its end, or all the bytes it may take.
  const size_t at = static_cast<size_t>(offset - m_start);
  return m_reachesEnd || m_len - at >= kLineReach ||
         std::memchr(m_window.get() + at, '\n', m_len - at) != nullptr ||
         std::memchr(m_window.get() + at, kEndOfFileMark, m_len - at) != nullptr;
}

void PostedLineReader::ReadWindow(uint64_t offset, uint64_t reachEnd) {
  if (m_fd < 0) return;
  const uint64_t wanted = std::max(reachEnd, offset) - offset + kLineRoom;
  Load(offset, static_cast<size_t>(std::min<uint64_t>(wanted, m_windowBytes)));
}

std::string_view PostedLineReader::LineAt(uint64_t offset) {
  if (m_fd < 0) return {};
  if (!Serves(offset)) ReadWindow(offset, offset);
  if (!Serves(offset)) Load(offset, kLineReach);
  const size_t at = static_cast<size_t>(offset - m_start);
  std::string_view raw(m_window.get() + at, std::min(m_len - at, kLineReach));
  // Up to the line feed, or all the bytes the line may take; 0x1A before that
  // ends the file.
  const size_t feed = raw.find('\n');
  if (feed != std::string_view::npos) raw = raw.substr(0, feed + 1);
  if (const size_t mark = raw.find(kEndOfFileMark); mark != std::string_view::npos) {
    raw = raw.substr(0, mark);
  }
  m_line.clear();
  if (!raw.empty() && raw.back() == '\n') {
    // A CR LF pair arrives as the line feed alone; the line ends there.
    const size_t text =
        raw.size() > 1 && raw[raw.size() - 2] == '\r' ? raw.size() - 2 : raw.size() - 1;
    if (text + 1 <= kLineBytes) {
      m_line.assign(raw.substr(0, text));
      m_line += '\n';
      return m_line;
    }
  }
  // No line end within reach: the line's first bytes, or what the file holds.
  m_line.assign(raw.substr(0, kLineBytes));
  return m_line;
}
