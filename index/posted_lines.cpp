#include "index/posted_lines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/file_mapping.h"
#include "platform/text_file.h"

namespace {

constexpr char kEndOfFileMark = 0x1A;

}  // namespace

struct PostedLineReader::OpenFile {
  OpenFile(int descriptor, std::shared_ptr<const FileMapping> map)
      : fd(descriptor), mapping(std::move(map)) {}
  ~OpenFile() { close(fd); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  const int fd;  // kept open to learn the size of a file cut short under its mapping
  const std::shared_ptr<const FileMapping> mapping;
};

PostedLineReader::PostedLineReader() : m_line(std::make_unique<char[]>(kLineReach)) {}

PostedLineReader::~PostedLineReader() {
  Close();
}

bool PostedLineReader::Open(const std::string& cp932Path) {
  Close();
  const int fd = OpenRegularFileForReading(cp932Path);
  if (fd < 0) return false;
  std::shared_ptr<const FileMapping> mapping = MapRegularFile(fd);
  // A file that cannot be mapped cannot be read here: as if it could not be opened.
  if (!mapping) {
    close(fd);
    return false;
  }
  m_end = mapping->Size();
  m_file = std::make_shared<const OpenFile>(fd, std::move(mapping));
  return true;
}

void PostedLineReader::Share(const PostedLineReader& other) {
  m_file = other.m_file;
  m_end = other.m_end;
}

void PostedLineReader::Close() {
  m_file.reset();
  m_end = 0;
}

void PostedLineReader::ShrinkToFile() {
  struct stat st;
  // A file whose size cannot be learnt any more cannot be read any more either.
  const uint64_t now = fstat(m_file->fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  m_end = std::min(m_end, now);
}

bool PostedLineReader::CopyRaw(uint64_t offset, size_t* copied, size_t* zeroAt) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (offset >= m_end) return false;
    const size_t reach = static_cast<size_t>(std::min<uint64_t>(kLineReach, m_end - offset));
    if (const std::optional<size_t> got =
            m_file->mapping->CopyThrough(offset, reach, '\n', m_line.get())) {
      *copied = *got;
      const void* const zero = std::memchr(m_line.get(), '\0', *got);
      if (!zero) {
        *zeroAt = *got;
        return true;
      }
      // Zero bytes are rare in a dictionary but are what a mapping shows past
      // the end of a file cut short inside its last page: only then is the
      // file's size worth asking for.
      *zeroAt = static_cast<size_t>(static_cast<const char*>(zero) - m_line.get());
      ShrinkToFile();
      if (offset >= m_end) return false;
      *copied = static_cast<size_t>(std::min<uint64_t>(*got, m_end - offset));
      *zeroAt = std::min(*zeroAt, *copied);
      return true;
    }
    // A page of the line is gone: the file was cut short. Read again up to its new end.
    ShrinkToFile();
  }
  // Cut short again while being read: the file ends here.
  m_end = std::min(m_end, offset);
  return false;
}

void PostedLineReader::Prefetch(uint64_t offset) const {
  if (m_file) m_file->mapping->Prefetch(offset);
}

std::string_view PostedLineReader::LineAt(uint64_t offset, size_t* textBytes) {
  if (textBytes) *textBytes = 0;
  size_t raw = 0;
  size_t zeroAt = 0;
  if (!m_file || !CopyRaw(offset, &raw, &zeroAt)) return {};
  char* const line = m_line.get();
  // The copy ends at the first line feed; a 0x1A before it ends the file.
  if (const void* mark = std::memchr(line, kEndOfFileMark, raw)) {
    raw = static_cast<size_t>(static_cast<const char*>(mark) - line);
  }
  size_t length = std::min(raw, kLineBytes);
  if (raw > 0 && line[raw - 1] == '\n') {
    // A CR LF pair arrives as the line feed alone; the line ends there.
    const size_t text = raw > 1 && line[raw - 2] == '\r' ? raw - 2 : raw - 1;
    if (text + 1 <= kLineBytes) {
      line[text] = '\n';
      length = text + 1;
    }
  }
  if (textBytes) *textBytes = std::min(zeroAt, length);
  return {line, length};
}
