#include "index/index_builder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

#include "index/index_freshness.h"
#include "index/index_search.h"
#include "index/index_words.h"
#include "index/index_writer.h"
#include "index/string_tree_index.h"
#include "platform/cp932.h"
#include "platform/dir_listing.h"
#include "platform/profile_file.h"
#include "platform/text_file.h"
#include "platform/usable_cores.h"
#include "rules/result_entry.h"

namespace {

// One index file per index letter: a to z (words of both initials), '_' for
// digits, '#' for every other first byte.
constexpr size_t kLetterCount = 28;
constexpr size_t kMaxFiles = 32768;  // file numbers 0 to 32767
constexpr uint64_t kMaxOffset = 0x7FFFFFFF;
constexpr std::string_view kSettingsName = "zvqindex.ini";

size_t LetterSlot(unsigned char firstByte) {
  const char letter = IndexLetter(firstByte);
  if (letter == '_') return 26;
  if (letter == '#') return 27;
  return static_cast<size_t>((letter | 0x20) - 'a');
}

char SlotLetter(size_t slot) {
  return slot < 26 ? static_cast<char>('a' + slot) : slot == 26 ? '_' : '#';
}

std::string IndexFileName(size_t slot) {
  return std::string("$$TMP$$.") + SlotLetter(slot);
}

// Names an index directory may hold from any index: its files in either case of
// the letter, and the table.
bool IsIndexOwnedName(std::string_view name) {
  if (name == kSettingsName) return true;
  if (name.size() != 9 || !name.starts_with("$$TMP$$.")) return false;
  const char c = name.back();
  return c == '_' || c == '#' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

std::string SystemError(std::string_view what, std::string_view path) {
  return std::string(what) + " " + std::string(path) + ": " + std::strerror(errno);
}

// A hash of a word, eight bytes at a time (words are short, and the table
// below compares only words whose hashes agree).
uint64_t HashWord(std::string_view word) {
  constexpr uint64_t kMix = 0xFF51AFD7ED558CCDull;
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ word.size();
  size_t at = 0;
  for (; at + 8 <= word.size(); at += 8) {
    uint64_t chunk;
    std::memcpy(&chunk, word.data() + at, 8);
    hash = (hash ^ chunk) * kMix;
    hash ^= hash >> 32;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, word.data() + at, word.size() - at);
  hash = (hash ^ tail) * kMix;
  hash ^= hash >> 29;
  hash *= 0xC4CEB9FE1A85EC53ull;
  return hash ^ (hash >> 32);
}

// The distinct words seen, with stable storage, and per word the number of
// postings; per index letter the words that belong to it. Every token of
// every line is looked up here, so the lookup is one flat table probed in
// order (open addressing, at most half full) instead of a chain per bucket.
class WordTable {
 public:
  uint32_t Intern(std::string_view word) {
    if ((m_words.size() + 1) * 2 > m_slots.size()) Grow();
    const uint64_t hash = HashWord(word);
    const uint32_t check = static_cast<uint32_t>(hash >> 32);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot slot = m_slots[at];
      if (slot.idPlusOne == 0) {
        const uint32_t id = Add(word, hash);
        m_slots[at] = {check, id + 1};
        return id;
      }
      const uint32_t id = slot.idPlusOne - 1;
      if (slot.check == check && m_words[id] == word) return id;
    }
  }
  void CountPosting(uint32_t id) { ++m_postingCounts[id]; }
  // True the first time a word is met in the piece numbered piece (from 1).
  bool FirstInPiece(uint32_t id, uint64_t piece) {
    if (m_lastPiece[id] == piece) return false;
    m_lastPiece[id] = piece;
    return true;
  }
  std::string_view Word(uint32_t id) const { return m_words[id]; }
  uint32_t PostingCount(uint32_t id) const { return m_postingCounts[id]; }
  size_t Size() const { return m_words.size(); }
  std::vector<uint32_t>& Letter(size_t slot) { return m_byLetter[slot]; }

 private:
  uint32_t Add(std::string_view word, uint64_t hash) {
    const uint32_t id = static_cast<uint32_t>(m_words.size());
    m_words.push_back(Store(word));
    m_hashes.push_back(hash);
    m_postingCounts.push_back(0);
    m_lastPiece.push_back(0);
    m_byLetter[LetterSlot(static_cast<unsigned char>(word.front()))].push_back(id);
    return id;
  }
  void Grow() {
    std::vector<Slot> slots(std::max<size_t>(1024, m_slots.size() * 2));
    const size_t mask = slots.size() - 1;
    for (uint32_t id = 0; id < m_words.size(); ++id) {
      size_t at = m_hashes[id] & mask;
      while (slots[at].idPlusOne != 0) at = (at + 1) & mask;
      slots[at] = {static_cast<uint32_t>(m_hashes[id] >> 32), id + 1};
    }
    m_slots = std::move(slots);
  }
  std::string_view Store(std::string_view word) {
    if (m_blockUsed + word.size() > kBlockBytes || m_blocks.empty()) {
      m_blocks.push_back(std::make_unique<char[]>(kBlockBytes));
      m_blockUsed = 0;
    }
    char* at = m_blocks.back().get() + m_blockUsed;
    std::memcpy(at, word.data(), word.size());
    m_blockUsed += word.size();
    return std::string_view(at, word.size());
  }

  static constexpr size_t kBlockBytes = 1 << 20;  // far more than the longest word
  std::vector<std::unique_ptr<char[]>> m_blocks;
  size_t m_blockUsed = 0;
  // A slot holds the high half of its word's hash, so that most words that
  // are not the one looked for are told apart without reading them.
  struct Slot {
    uint32_t check = 0;
    uint32_t idPlusOne = 0;  // 0 for an empty slot
  };
  std::vector<Slot> m_slots;
  std::vector<uint64_t> m_hashes;  // per word, for growing the table
  std::vector<std::string_view> m_words;
  std::vector<uint32_t> m_postingCounts;
  std::vector<uint64_t> m_lastPiece;  // per word: the last piece that gave it a posting
  std::array<std::vector<uint32_t>, kLetterCount> m_byLetter;
};

// A posting waiting in its letter's spool file: word number and posting.
constexpr size_t kSpoolRecordBytes = 15;

void PutU32(char* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(v >> (8 * i));
}
uint32_t GetU32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

class Spool {
 public:
  bool Create(const std::string& path, std::string* error) {
    m_path = path;
    return m_sink.Create(path, error);
  }
  bool Add(uint32_t wordId, const COffset& posting) {
    char record[kSpoolRecordBytes];
    PutU32(record, wordId);
    PutU32(record + 4, static_cast<uint32_t>(posting.Offset));
    PutU32(record + 8, posting.LineNumber);
    record[12] = static_cast<char>(posting.FileID);
    record[13] = static_cast<char>(posting.FileID >> 8);
    record[14] = static_cast<char>(posting.Type);
    m_buffer.append(record, sizeof record);
    return m_buffer.size() < kFlushBytes || Flush();
  }
  bool Flush() {
    const bool ok = m_sink.Write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return ok;
  }
  // Spool files live only until the index files are written: no need to sync them.
  bool Finish(std::string* error) {
    const bool flushed = Flush();
    return m_sink.Finish(error, false) && flushed;
  }
  const std::string& Path() const { return m_path; }

 private:
  static constexpr size_t kFlushBytes = 256 * 1024;
  FileSink m_sink;
  std::string m_buffer;
  std::string m_path;
};

// Reads a spool file back record by record.
class SpoolReader {
 public:
  ~SpoolReader() {
    if (m_fd >= 0) close(m_fd);
  }
  bool Open(const std::string& path) {
    m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    m_buffer.resize(kSpoolRecordBytes * 65536);
    return m_fd >= 0;
  }
  // The next record, or nullptr at the end; m_failed tells a read error.
  const unsigned char* Next() {
    if (m_pos + kSpoolRecordBytes > m_len) {
      const size_t keep = m_len - m_pos;
      std::memmove(m_buffer.data(), m_buffer.data() + m_pos, keep);
      m_len = keep;
      m_pos = 0;
      while (m_len < kSpoolRecordBytes) {
        const ssize_t got = read(m_fd, m_buffer.data() + m_len, m_buffer.size() - m_len);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) m_failed = true;
        if (got <= 0) return nullptr;
        m_len += static_cast<size_t>(got);
      }
    }
    const unsigned char* record = m_buffer.data() + m_pos;
    m_pos += kSpoolRecordBytes;
    return record;
  }
  bool Failed() const { return m_failed; }

 private:
  int m_fd = -1;
  std::vector<unsigned char> m_buffer;
  size_t m_pos = 0;
  size_t m_len = 0;
  bool m_failed = false;
};

// Why a path cannot stand in the "FileID" table, or empty when it can: a value
// is read back cut at 259 bytes and without blanks at its ends, in one line.
std::string UnstorablePath(std::string_view path) {
  if (path.empty()) return "empty path";
  if (path.size() > ProfileFile::kMaxValueBytes) return "path longer than 259 bytes";
  if (path.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
    return "path holds a line break";
  }
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
  if (isBlank(path.front()) || isBlank(path.back())) return "path begins or ends with a blank";
  return {};
}

// The fresh folder of one build and its lock: a file beside the folder, made
// first and locked for as long as the build runs, so that a later build can
// tell a folder that a killed build left behind from one still in use.
constexpr std::string_view kWorkPrefix = ".wordprobe-index-";
constexpr std::string_view kLockSuffix = ".lock";

class WorkFolderLock {
 public:
  ~WorkFolderLock() { Remove(); }
  // The new folder's path (without a trailing '/') in parent, or nullopt.
  std::optional<std::string> Create(const std::string& parent) {
    std::string lock =
        parent + "/" + std::string(kWorkPrefix) + "XXXXXX" + std::string(kLockSuffix);
    m_fd = mkostemps(lock.data(), static_cast<int>(kLockSuffix.size()), O_CLOEXEC);
    if (m_fd < 0) return std::nullopt;
    m_lockPath = lock;
    m_folder = lock.substr(0, lock.size() - kLockSuffix.size());
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0 || mkdir(m_folder.c_str(), 0700) != 0) {
      const int err = errno;
      m_folder.clear();
      Remove();
      errno = err;
      return std::nullopt;
    }
    return m_folder;
  }
  // The folder must be gone (or handed over) first.
  void Remove() {
    if (m_fd < 0) return;
    unlink(m_lockPath.c_str());
    close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd = -1;
  std::string m_lockPath;
  std::string m_folder;
};

// Removes a folder that holds only plain files.
void RemoveFlatDir(const std::string& dir) {
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(d)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") unlink((dir + "/" + std::string(name)).c_str());
    }
    closedir(d);
  }
  rmdir(dir.c_str());
}

// The names in a folder, or nullopt when it cannot be read.
std::optional<std::vector<std::string>> DirNames(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(d)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(d);
  return names;
}

// Removes the fresh folders (and their locks) that builds before this one left
// in parent: only this user's, only those made before this build began, and of
// those with a lock file only the ones whose lock nobody holds.
void RemoveStaleWorkFolders(const std::string& parent) {
  const std::optional<std::vector<std::string>> names = DirNames(parent);
  if (!names) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto madeEarlier = [&](const struct stat& st) {
    return st.st_uid == geteuid() && st.st_mtim.tv_sec < now.tv_sec;
  };
  for (const std::string& name : *names) {
    // The names mkdtemp and mkostemps give: the prefix and six characters.
    if (!name.starts_with(kWorkPrefix) || name.size() != kWorkPrefix.size() + 6) continue;
    const std::string folder = parent + "/" + name;
    const std::string lockPath = folder + std::string(kLockSuffix);
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !madeEarlier(st)) continue;
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno != ENOENT) continue;
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);  // a build still runs there
      continue;
    }
    RemoveFlatDir(folder);
    if (fd >= 0) {
      unlink(lockPath.c_str());
      close(fd);
    }
  }
}

// The pieces of one stretch of a file and, once CollectWords has run (on a
// helper thread), the words each of them holds, as IndexWordCollector gives
// them: places in the stretch's text or in its lower-cased copy, so that no
// word is copied. A stretch whose pieces give more words than a batch keeps
// leaves the rest of its pieces to be taken apart when they are spooled, so
// that memory stays bounded whatever the lines hold.
struct PieceBatch {
  static constexpr size_t kPieces = 4096;
  static constexpr size_t kMostWords = 1 << 20;

  struct Piece {
    uint32_t offset;
    uint32_t lineNumber;
    uint8_t type;
    uint32_t textBegin;
    uint32_t textEnd;
    uint32_t wordsBegin = 0;
    uint32_t wordsEnd = 0;
  };
  struct Span {
    uint32_t begin;
    uint16_t size;
    bool folded;
  };

  void Add(uint32_t offset, uint32_t lineNumber, const IndexedPiece& indexed) {
    const auto begin = static_cast<uint32_t>(text.size());
    text.append(indexed.text);
    pieces.push_back({offset, lineNumber, indexed.type, begin, static_cast<uint32_t>(text.size())});
  }
  std::string_view TextOf(const Piece& p) const {
    return std::string_view(text).substr(p.textBegin, p.textEnd - p.textBegin);
  }
  void CollectWords() {
    IndexWordCollector collector;
    for (Piece& p : pieces) {
      if (spans.size() >= kMostWords) break;
      const std::string_view pieceText = TextOf(p);
      p.wordsBegin = static_cast<uint32_t>(spans.size());
      for (std::string_view word : collector.Collect(pieceText)) {
        const bool isFolded =
            word.data() < pieceText.data() || word.data() >= pieceText.data() + pieceText.size();
        const char* base = isFolded ? collector.Folded().data() : pieceText.data();
        spans.push_back({static_cast<uint32_t>(p.textBegin + (word.data() - base)),
                         static_cast<uint16_t>(word.size()), isFolded});
      }
      p.wordsEnd = static_cast<uint32_t>(spans.size());
      // Each piece lower-cased on its own, as the collector does it, at the
      // same places as in text.
      folded.append(collector.Folded());
      ++collected;
    }
  }
  std::string_view Word(uint32_t i) const {
    const Span& span = spans[i];
    return std::string_view(span.folded ? folded : text).substr(span.begin, span.size);
  }

  std::string text;    // the pieces' indexed text, back to back
  std::string folded;  // the collected pieces' text lower-cased
  std::vector<Piece> pieces;
  std::vector<Span> spans;
  size_t collected = 0;  // pieces whose words are in spans
};

class Builder {
 public:
  Builder(const IndexProgress& progress, IndexBuildReport& report)
      : m_progress(progress), m_report(report) {}

  bool Run(const std::vector<IndexSource>& sources, const std::string& outDir, std::string* error);

 private:
  bool MakeWorkDir(const std::string& outDir, std::string* error);
  void ChooseFiles(const std::vector<IndexSource>& sources);
  bool SpoolFile(const IndexSource& source, int16_t fileId, std::string* error);
  bool SpoolBatch(const PieceBatch& batch, int16_t fileId, std::string* error);
  bool WriteLetter(size_t slot, std::string* error);
  bool WriteTable(std::string* error);
  bool Replace(const std::string& outDir, std::string* error);
  void Warn(std::string_view path, std::string_view why) {
    m_report.warnings.push_back(Cp932ToUtf8(path) + ": " + std::string(why));
  }
  // False once the caller wants the build stopped.
  bool Progress() {
    m_stopped = m_stopped || (m_progress && !m_progress(m_done, m_total));
    return !m_stopped;
  }
  bool Stopped(std::string* error) {
    if (m_stopped) *error = "stopped";
    return m_stopped;
  }

  const IndexProgress& m_progress;
  IndexBuildReport& m_report;
  std::string m_workDir;  // ends in '/'
  WorkFolderLock m_lock;
  bool m_stopped = false;
  std::vector<IndexSource> m_files;
  std::vector<uint64_t> m_sizes;
  std::vector<FileStamp> m_stamps;  // each file as it was when the build chose it
  uint64_t m_done = 0;
  uint64_t m_total = 0;
  uint64_t m_pieces = 0;  // pieces read so far, over all files
  WordTable m_words;
  std::array<Spool, kLetterCount> m_spools;
  std::vector<uint64_t> m_next;        // per word: where its next posting goes
  std::vector<std::string> m_written;  // file names in the work folder, the table last
};

bool Builder::MakeWorkDir(const std::string& outDir, std::string* error) {
  std::string dir = outDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty() || dir == "/") {
    *error = "not a folder the index can be written to: " + outDir;
    return false;
  }
  const size_t slash = dir.rfind('/');
  const std::string parent =
      slash == std::string::npos ? "." : dir.substr(0, std::max<size_t>(slash, 1));
  RemoveStaleWorkFolders(parent);
  const std::optional<std::string> work = m_lock.Create(parent);
  if (!work) {
    *error = SystemError("cannot create a folder in", parent);
    return false;
  }
  m_workDir = *work + "/";
  return true;
}

void Builder::ChooseFiles(const std::vector<IndexSource>& sources) {
  std::set<std::string> seen;
  for (const IndexSource& source : sources) {
    if (!seen.insert(source.path).second) continue;
    if (const std::string why = UnstorablePath(source.path); !why.empty()) {
      Warn(source.path, why);
      continue;
    }
    struct stat st;
    if (stat(NativePath(source.path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      Warn(source.path, "not a readable file");
      continue;
    }
    if (m_files.size() == kMaxFiles) {
      Warn(source.path, "more than 32768 files; left out");
      continue;
    }
    m_files.push_back(source);
    m_sizes.push_back(static_cast<uint64_t>(st.st_size));
    m_stamps.push_back(StampOf(st));
    m_total += static_cast<uint64_t>(st.st_size);
  }
}

bool Builder::SpoolFile(const IndexSource& source, int16_t fileId, std::string* error) {
  TextModeReader reader;
  if (!reader.Open(source.path)) {
    Warn(source.path, "cannot be opened");
    return true;
  }
  std::string piece(kPieceBytes, '\0');
  uint32_t lineNumber = 0;
  const uint64_t doneBefore = m_done;
  uint64_t reported = 0;
  // Stretches of the file are taken apart into words on helper threads while
  // the words of the stretches before are interned and spooled here, in order.
  const unsigned helpers = static_cast<unsigned>(std::min(3, UsableCores() - 1));
  std::deque<std::pair<std::unique_ptr<PieceBatch>, std::thread>> inFlight;
  const auto spoolOldest = [&] {
    if (inFlight.front().second.joinable()) inFlight.front().second.join();
    const bool spooled = SpoolBatch(*inFlight.front().first, fileId, error);
    inFlight.pop_front();
    return spooled;
  };
  bool ok = true;
  bool ended = false;
  while (ok && !ended) {
    auto batch = std::make_unique<PieceBatch>();
    while (batch->pieces.size() < PieceBatch::kPieces) {
      const uint64_t offset = reader.RawOffset();
      const size_t got = reader.ReadPiece(piece.data(), kPieceBytes);
      if (got == 0) {
        ended = true;
        break;
      }
      if (offset > kMaxOffset) {
        Warn(source.path, "lines beyond the first 2 GiB are not indexed");
        ended = true;
        break;
      }
      ++lineNumber;  // every piece counts as a line, as the text scan counts them
      batch->Add(static_cast<uint32_t>(offset), lineNumber,
                 PieceForIndex(std::string_view(piece.data(), got), source.headOnly));
    }
    if (helpers == 0) {
      batch->CollectWords();
      inFlight.emplace_back(std::move(batch), std::thread());
    } else {
      PieceBatch* work = batch.get();
      inFlight.emplace_back(std::move(batch), std::thread([work] { work->CollectWords(); }));
    }
    while (ok && (inFlight.size() > helpers || (ended && !inFlight.empty()))) ok = spoolOldest();
    if (ok && reader.RawOffset() - reported >= (4u << 20)) {
      reported = reader.RawOffset();
      m_done = doneBefore + std::min(reported, m_sizes[static_cast<size_t>(fileId)]);
      ok = Progress();
    }
  }
  for (auto& [batch, thread] : inFlight) {
    if (thread.joinable()) thread.join();
  }
  if (!ok) {
    Stopped(error);  // says so when the caller stopped the build
    return false;
  }
  m_done = doneBefore + m_sizes[static_cast<size_t>(fileId)];
  struct stat st;
  if (stat(NativePath(source.path).c_str(), &st) != 0 ||
      StampOf(st) != m_stamps[static_cast<size_t>(fileId)]) {
    // Its record then tells the index search that the file is newer.
    Warn(source.path, "changed while it was indexed; build the index again");
  }
  return Progress() || !Stopped(error);
}

bool Builder::SpoolBatch(const PieceBatch& batch, int16_t fileId, std::string* error) {
  IndexWordCollector collector;  // for the pieces the batch left
  std::vector<std::string_view> left;
  for (size_t i = 0; i < batch.pieces.size(); ++i) {
    const PieceBatch::Piece& p = batch.pieces[i];
    const COffset posting{static_cast<int32_t>(p.offset), p.lineNumber, fileId, p.type};
    ++m_pieces;
    const bool collected = i < batch.collected;
    if (!collected) left = collector.Collect(batch.TextOf(p));
    const size_t count = collected ? p.wordsEnd - p.wordsBegin : left.size();
    for (size_t w = 0; w < count; ++w) {
      const std::string_view word =
          collected ? batch.Word(static_cast<uint32_t>(p.wordsBegin + w)) : left[w];
      const uint32_t id = m_words.Intern(word);
      if (!m_words.FirstInPiece(id, m_pieces)) continue;  // one posting per word and line
      m_words.CountPosting(id);
      ++m_report.postings;
      if (!m_spools[LetterSlot(static_cast<unsigned char>(word.front()))].Add(id, posting)) {
        *error = "cannot write the spool files in " + m_workDir;
        return false;
      }
    }
  }
  return true;
}

bool Builder::WriteLetter(size_t slot, std::string* error) {
  std::vector<uint32_t>& ids = m_words.Letter(slot);
  if (ids.empty()) return true;  // no file: an index file needs at least one node
  std::sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) {
    return IndexWordLess(m_words.Word(a), m_words.Word(b));
  });

  // Each word's postings get one stretch of the array, filled in spool order,
  // which is file and line order.
  m_next.resize(m_words.Size());
  size_t total = 0;
  for (uint32_t id : ids) {
    m_next[id] = total;
    total += m_words.PostingCount(id);
  }
  std::vector<COffset> postings(total);
  SpoolReader spool;
  if (!spool.Open(m_spools[slot].Path())) {
    *error = SystemError("cannot read", m_spools[slot].Path());
    return false;
  }
  while (const unsigned char* r = spool.Next()) {
    const uint32_t id = GetU32(r);
    if (id >= m_next.size() || m_next[id] >= total) {
      *error = "damaged spool file " + m_spools[slot].Path();
      return false;
    }
    COffset& posting = postings[m_next[id]++];
    posting.Offset = static_cast<int32_t>(GetU32(r + 4));
    posting.LineNumber = GetU32(r + 8);
    posting.FileID = static_cast<int16_t>(r[12] | r[13] << 8);
    posting.Type = r[14];
  }
  if (spool.Failed()) {
    *error = SystemError("cannot read", m_spools[slot].Path());
    return false;
  }

  std::vector<CINode> nodes;
  nodes.reserve(ids.size());
  size_t start = 0;
  for (uint32_t id : ids) {
    const size_t count = m_words.PostingCount(id);
    nodes.push_back({m_words.Word(id), std::span<const COffset>(postings).subspan(start, count)});
    start += count;
  }
  const std::string name = IndexFileName(slot);
  FileSink file;
  std::string why;
  if (!file.Create(m_workDir + name, error)) return false;
  if (!WriteIndexFile(nodes, file, &why) || !file.Finish(&why)) {
    *error = "cannot write " + m_workDir + name + ": " + why;
    return false;
  }
  m_report.words += nodes.size();
  m_written.push_back(name);
  return true;
}

bool Builder::WriteTable(std::string* error) {
  std::string text = "[FileID]\n";
  for (size_t i = 0; i < m_files.size(); ++i) {
    text += std::to_string(i) + "=" + m_files[i].path + "\n";
  }
  text += "\n[" + std::string(kFileStampSection) + "]\n";
  for (size_t i = 0; i < m_files.size(); ++i) {
    text += std::to_string(i) + "=" + FormatFileStamp(m_stamps[i]) + "\n";
  }
  FileSink file;
  std::string why;
  const std::string path = m_workDir + std::string(kSettingsName);
  if (!file.Create(path, error)) return false;
  if (!file.Write(text.data(), text.size()) || !file.Finish(&why)) {
    *error = "cannot write " + path + ": " + why;
    return false;
  }
  m_written.emplace_back(kSettingsName);
  return true;
}

bool Builder::Replace(const std::string& outDir, std::string* error) {
  std::string target = outDir;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  std::string work = m_workDir;
  work.pop_back();

  struct stat st;
  if (lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      *error = SystemError("cannot look at", target);
      return false;
    }
    const mode_t mask = umask(0);
    umask(mask);
    chmod(work.c_str(), 0777 & ~mask);
    if (rename(work.c_str(), target.c_str()) != 0) {
      *error = SystemError("cannot create", target);
      return false;
    }
    return true;
  }

  // A folder that holds nothing but an index is swapped for the new one in one
  // step, so that no reader ever sees a mixture of the two.
  const std::optional<std::vector<std::string>> oldNames = DirNames(target);
  const auto isOldIndexFile = [&](const std::string& name) {
    struct stat entry;
    return IsIndexOwnedName(name) && lstat((target + "/" + name).c_str(), &entry) == 0 &&
           S_ISREG(entry.st_mode);
  };
  if (S_ISDIR(st.st_mode) && oldNames &&
      std::all_of(oldNames->begin(), oldNames->end(), isOldIndexFile)) {
    chmod(work.c_str(), st.st_mode & 07777);
    if (renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
      RemoveFlatDir(work);  // now the old index
      return true;
    }
  }

  // A folder shared with other files (or a file system without the swap):
  // each file is replaced on its own, the table last, and old index files that
  // the new index does not have are removed.
  if (!oldNames || stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = "not a folder: " + target;
    return false;
  }
  for (const std::string& name : m_written) {
    if (rename((m_workDir + name).c_str(), (target + "/" + name).c_str()) != 0) {
      *error = SystemError("cannot replace", target + "/" + name);
      return false;
    }
  }
  for (const std::string& name : *oldNames) {
    if (isOldIndexFile(name) &&
        std::find(m_written.begin(), m_written.end(), name) == m_written.end()) {
      unlink((target + "/" + name).c_str());
    }
  }
  RemoveFlatDir(work);
  return true;
}

bool Builder::Run(const std::vector<IndexSource>& sources, const std::string& outDir,
                  std::string* error) {
  ChooseFiles(sources);
  if (m_files.empty()) {
    *error = "no dictionary file to index";
    return false;
  }
  if (!MakeWorkDir(outDir, error)) return false;
  bool ok = true;
  for (size_t slot = 0; slot < kLetterCount && ok; ++slot) {
    ok = m_spools[slot].Create(m_workDir + ".spool" + SlotLetter(slot), error);
  }
  for (size_t i = 0; i < m_files.size() && ok; ++i) {
    ok = SpoolFile(m_files[i], static_cast<int16_t>(i), error);
  }
  for (size_t slot = 0; slot < kLetterCount && ok; ++slot) ok = m_spools[slot].Finish(error);
  for (size_t slot = 0; slot < kLetterCount && ok; ++slot) {
    ok = (Progress() || !Stopped(error)) && WriteLetter(slot, error);
  }
  for (Spool& spool : m_spools) {
    if (!spool.Path().empty()) unlink(spool.Path().c_str());
  }
  ok = ok && WriteTable(error) && Replace(outDir, error);
  if (!ok) {
    RemoveFlatDir(m_workDir.substr(0, m_workDir.size() - 1));
    m_lock.Remove();
    return false;
  }
  m_lock.Remove();
  m_report.files = m_files.size();
  return true;
}

}  // namespace

bool BuildIndex(const std::vector<IndexSource>& sources, const std::string& outDir,
                const IndexProgress& progress, IndexBuildReport* report, std::string* error) {
  IndexBuildReport local;
  IndexBuildReport& out = report ? *report : local;
  out = IndexBuildReport{};
  std::string ignored;
  Builder builder(progress, out);
  return builder.Run(sources, outDir, error ? error : &ignored);
}
