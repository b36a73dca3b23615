#include "index/posted_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/text_file.h"

namespace {

constexpr char kEndOfFileMark = 0x1A;
constexpr size_t kLineRoom = PostedLineReader::kLineRoom;

// The first place from `from` in text that holds a line feed, 0x1A or a zero
// byte (text.size() when none does), eight bytes at a time: every posted line
// is looked through once for all three.
size_t FindLineStop(std::string_view text, size_t from) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  const auto hasZeroByte = [](uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
  size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t v;
    std::memcpy(&v, text.data() + i, 8);
    if (hasZeroByte(v ^ (kOnes * '\n')) || hasZeroByte(v ^ (kOnes * 0x1A)) || hasZeroByte(v)) {
      break;
    }
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == kEndOfFileMark || c == '\0') return i;
  }
  return text.size();
}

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

std::string_view PostedLineReader::LineAt(uint64_t offset, size_t* textBytes) {
  if (textBytes) *textBytes = 0;
  if (m_fd < 0) return {};
  if (!Serves(offset)) ReadWindow(offset, offset);
  if (!Serves(offset)) Load(offset, kLineReach);
  const size_t at = static_cast<size_t>(offset - m_start);
  std::string_view raw(m_window.get() + at, std::min(m_len - at, kLineReach));
  // Up to the line feed, or all the bytes the line may take; 0x1A before that
  // ends the file. A zero byte only ends the line's text.
  size_t zeroAt = std::string_view::npos;
  size_t stop = FindLineStop(raw, 0);
  while (stop < raw.size() && raw[stop] == '\0') {
    if (zeroAt == std::string_view::npos) zeroAt = stop;
    stop = FindLineStop(raw, stop + 1);
  }
  if (stop < raw.size()) raw = raw.substr(0, raw[stop] == '\n' ? stop + 1 : stop);
  m_line.clear();
  if (!raw.empty() && raw.back() == '\n') {
    // A CR LF pair arrives as the line feed alone; the line ends there.
    const size_t text =
        raw.size() > 1 && raw[raw.size() - 2] == '\r' ? raw.size() - 2 : raw.size() - 1;
    if (text + 1 <= kLineBytes) {
      m_line.assign(raw.substr(0, text));
      m_line += '\n';
    }
  }
  // No line end within reach: the line's first bytes, or what the file holds.
  if (m_line.empty()) m_line.assign(raw.substr(0, kLineBytes));
  if (textBytes) *textBytes = std::min(zeroAt, m_line.size());
  return m_line;
}
