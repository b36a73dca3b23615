#include "platform/profile_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/number_text.h"

namespace {

// A read older than this tells every later write by its time; a younger one may
// share its time stamp with the next write (file times move in coarse steps, and
// an inode number freed by one replacement may come back with the next).
constexpr time_t kRacySeconds = 2;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Blanks are below 0x40, so they are never the second byte of a character.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view WithoutLineEnd(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\n') raw.remove_suffix(1);
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  return raw;
}

bool HasLineEnd(std::string_view raw) {
  return !raw.empty() && raw.back() == '\n';
}

bool IsBlankLine(std::string_view raw) {
  return Trim(WithoutLineEnd(raw)).empty();
}

// Position of the first single-byte c in text (trail bytes that equal c do not
// count), or npos.
size_t FindSingleByte(std::string_view text, char c) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == c) return i;
    if (IsLeadByte(static_cast<unsigned char>(text[i]))) ++i;
  }
  return std::string_view::npos;
}

bool HoldsLineBreakOrZero(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsStorableSection(std::string_view section) {
  // The closing bracket must stand as a character of its own: after a name that
  // ends in a lead byte it would be read as that character's second byte.
  const std::string header = std::string(section) + "]";
  return !HoldsLineBreakOrZero(section) && FindSingleByte(header, ']') == section.size();
}

bool IsStorableKey(std::string_view key) {
  return !key.empty() && key.front() != '[' && key.front() != ';' && !HoldsLineBreakOrZero(key) &&
         key.find('=') == std::string_view::npos;
}

// The old profile functions took C strings: the text ends at a zero byte.
std::string_view UpToZero(std::string_view s) {
  return s.substr(0, s.find('\0'));
}

bool IsRacy(const timespec& mtime) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - mtime.tv_sec < kRacySeconds;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Creates dir and its missing parents (owner-only, like other per-user
// configuration folders).
bool MakeDirectories(const std::string& dir) {
  struct stat st;
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string prefix = dir.substr(0, slash);
    if (stat(prefix.c_str(), &st) != 0 && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

// The file a write replaces: the target of a symbolic link, so that the link stays.
std::string ReplacedFile(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target = resolved;
  free(resolved);
  return target;
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : m_path(std::move(path)) {}

std::string ProfileFile::DefaultPath() {
  std::string base;
  const char* xdg = getenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;  // relative values are to be ignored
  } else {
    if (home == nullptr || home[0] == '\0') {
      const passwd* pw = getpwuid(getuid());
      home = pw != nullptr ? pw->pw_dir : ".";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/WordProbe/NARUDIC.INI";
}

ProfileFile::Line ProfileFile::ParseLine(std::string raw) {
  Line line;
  const std::string_view text = Trim(WithoutLineEnd(raw));
  if (!text.empty() && text.front() == '[') {
    const size_t close = FindSingleByte(text.substr(1), ']');
    if (close != std::string_view::npos) {
      line.kind = LineKind::kSection;
      line.foldedName = AnsiLower(Trim(text.substr(1, close)));
    }
  } else if (!text.empty() && text.front() == ';') {
    line.kind = LineKind::kComment;
  } else if (!text.empty()) {
    const size_t eq = text.find('=');
    const std::string_view key = Trim(text.substr(0, eq));
    if (eq != std::string_view::npos && !key.empty()) {
      line.kind = LineKind::kKey;
      line.name = key;
      line.foldedName = AnsiLower(key);
      line.value = Trim(text.substr(eq + 1));
    }
  }
  line.raw = std::move(raw);
  return line;
}

void ProfileFile::Refresh() {
  struct stat st;
  if (stat(m_path.c_str(), &st) != 0) {
    const int err = errno;
    m_lines.clear();
    m_crlf = false;
    m_loaded = false;
    // A missing file is created by the first write; any other failure may hide
    // a file that a write must not replace blindly.
    m_writable = err == ENOENT;
    m_readError = m_writable ? std::string() : std::strerror(err);
    return;
  }
  if (m_loaded && !m_racy && st.st_dev == m_dev && st.st_ino == m_ino && st.st_size == m_size &&
      SameTime(st.st_mtim, m_mtime)) {
    return;
  }
  m_lines.clear();
  m_crlf = false;
  m_loaded = false;
  m_writable = false;
  const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    m_readError = std::strerror(errno);
    return;
  }
  Load(fd);
  close(fd);
}

// Reads and parses the open file; on success the cache stands for it.
void ProfileFile::Load(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    m_readError = std::strerror(errno);
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    m_readError = std::strerror(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    return;
  }
  std::string bytes;
  char block[16384];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      m_readError = std::strerror(errno);
      return;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > kMaxFileBytes) {
      m_readError = std::strerror(EFBIG);
      return;
    }
    bytes.append(block, static_cast<size_t>(n));
  }
  for (size_t start = 0; start < bytes.size();) {
    const size_t lf = bytes.find('\n', start);
    const size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
    m_lines.push_back(ParseLine(bytes.substr(start, end - start)));
    start = end;
  }
  const size_t firstLf = bytes.find('\n');
  m_crlf = firstLf != std::string::npos && firstLf > 0 && bytes[firstLf - 1] == '\r';
  m_dev = st.st_dev;
  m_ino = st.st_ino;
  m_size = st.st_size;
  m_mtime = st.st_mtim;
  m_racy = IsRacy(st.st_mtim);
  m_loaded = true;
  m_writable = true;
  m_readError.clear();
}

size_t ProfileFile::FindSection(const std::vector<Line>& lines, std::string_view section) {
  const std::string folded = AnsiLower(Trim(section));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == LineKind::kSection && lines[i].foldedName == folded) return i;
  }
  return std::string::npos;
}

size_t ProfileFile::SectionEnd(const std::vector<Line>& lines, size_t header) {
  size_t i = header + 1;
  while (i < lines.size() && lines[i].kind != LineKind::kSection) ++i;
  return i;
}

size_t ProfileFile::EndOfSectionText(const std::vector<Line>& lines, size_t header) {
  const auto skipBack = [&](size_t i, auto skipped) {
    while (i > header + 1 && skipped(lines[i - 1])) --i;
    return i;
  };
  const auto blank = [](const Line& line) { return IsBlankLine(line.raw); };
  const auto comment = [](const Line& line) { return line.kind == LineKind::kComment; };
  const size_t text = skipBack(SectionEnd(lines, header), blank);
  // Comments after a blank line at the end of a section describe what follows.
  const size_t comments = skipBack(text, comment);
  if (comments < text && comments > header + 1 && blank(lines[comments - 1])) {
    return skipBack(comments, blank);
  }
  return text;
}

size_t ProfileFile::FindKey(const std::vector<Line>& lines, std::string_view section,
                            std::string_view key) {
  const size_t header = FindSection(lines, section);
  if (header == std::string::npos) return std::string::npos;
  const std::string folded = AnsiLower(Trim(key));
  const size_t end = SectionEnd(lines, header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines[i].kind == LineKind::kKey && lines[i].foldedName == folded) return i;
  }
  return std::string::npos;
}

const ProfileFile::Line* ProfileFile::Lookup(std::string_view section, std::string_view key) {
  Refresh();
  const size_t i = FindKey(m_lines, section, key);
  return i == std::string::npos ? nullptr : &m_lines[i];
}

int ProfileFile::GetInt(std::string_view section, std::string_view key, int def) {
  const Line* line = Lookup(section, key);
  return line == nullptr ? def : ParseDecimal(UpToZero(line->value));
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view def) {
  const Line* line = Lookup(section, key);
  if (line == nullptr) return std::string(def);
  return std::string(UpToZero(line->value).substr(0, kMaxValueBytes));
}

bool ProfileFile::HasKey(std::string_view section, std::string_view key) {
  return Lookup(section, key) != nullptr;
}

std::vector<std::string> ProfileFile::Keys(std::string_view section) {
  Refresh();
  std::vector<std::string> keys;
  const size_t header = FindSection(m_lines, section);
  if (header == std::string::npos) return keys;
  const size_t end = SectionEnd(m_lines, header);
  std::unordered_set<std::string_view> seen;
  for (size_t i = header + 1; i < end; ++i) {
    // A repeated key is listed once: only its first line is ever read.
    if (m_lines[i].kind == LineKind::kKey && seen.insert(m_lines[i].foldedName).second) {
      keys.push_back(m_lines[i].name);
    }
  }
  return keys;
}

bool ProfileFile::WriteInt(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  const Entry entry{section, key, value};
  return WriteStrings({&entry, 1});
}

bool ProfileFile::WriteStrings(std::span<const Entry> entries) {
  m_lastError.clear();
  Refresh();
  if (!m_writable) {
    m_lastError = m_readError;
    return false;
  }
  // The cache is changed in place and read again after the write, failed or not.
  for (const Entry& entry : entries) {
    if (!Apply(entry.section, entry.key, entry.value)) {
      m_loaded = false;
      return Fail(EINVAL);
    }
  }
  return Store(m_lines);
}

bool ProfileFile::Apply(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  if (!IsStorableSection(section) || !IsStorableKey(key)) return false;
  value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));

  std::vector<Line>& lines = m_lines;
  const std::string lineEnd = m_crlf ? "\r\n" : "\n";
  const size_t existing = FindKey(lines, section, key);
  if (existing != std::string::npos) {
    Line& line = lines[existing];
    const std::string end = line.raw.substr(WithoutLineEnd(line.raw).size());
    line = ParseLine(line.name + "=" + std::string(value) + end);
    return true;
  }

  const std::string keyLine = std::string(key) + "=" + std::string(value) + lineEnd;
  size_t insertAt = lines.size();
  const size_t header = FindSection(lines, section);
  if (header != std::string::npos) insertAt = EndOfSectionText(lines, header);
  // A line without a line end can only be the file's last; it gets one before
  // anything follows it.
  if (insertAt > 0 && !HasLineEnd(lines[insertAt - 1].raw)) lines[insertAt - 1].raw += lineEnd;
  std::vector<Line> added;
  if (header == std::string::npos) {
    if (!lines.empty() && !IsBlankLine(lines.back().raw)) added.push_back(ParseLine(lineEnd));
    added.push_back(ParseLine("[" + std::string(section) + "]" + lineEnd));
  }
  added.push_back(ParseLine(keyLine));
  lines.insert(lines.begin() + static_cast<ptrdiff_t>(insertAt), added.begin(), added.end());
  return true;
}

bool ProfileFile::Fail(int err) {
  m_lastError = std::strerror(err);
  return false;
}

// Replaces the file with the lines; the next access reads it back, which also
// picks up its new identity (or the old file after a failure).
bool ProfileFile::Store(const std::vector<Line>& lines) {
  m_loaded = false;
  const std::string target = ReplacedFile(m_path);
  const size_t slash = target.rfind('/');
  if (slash != std::string::npos && !MakeDirectories(target.substr(0, slash + 1))) {
    return Fail(errno);
  }
  std::string bytes;
  for (const Line& line : lines) bytes += line.raw;
  return WriteFileAtomically(target, bytes, &m_lastError);
}
