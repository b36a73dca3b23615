// The text scan looks for candidates first and reads lines only where one stands.
//
// A line can match only when its piece holds some keyword-1 word: the text that
// is searched is a part of the piece, folded at most from A-Z to a-z. So the
// scan reads the file in large blocks into a sliding window and searches the
// raw bytes for the keyword-1 words (under ignore case without regard to ASCII
// case, which finds every place the folded text could hold a word, and more).
// Each candidate is mapped to its line and to the piece of that line that holds
// it (pieces begin at the line start plus multiples of 6,117 bytes); that piece
// alone goes through the exact rules: the cut at a zero byte, no-examples, the
// cut at " : ", case folding and MatchLine. The search then goes on after the
// piece, so every piece is examined at most once and in file order, and pieces
// without a candidate are never looked at.
//
// Text-mode reading costs nothing extra: inside a line the converted bytes are
// the raw bytes, except for the CR that a CR LF pair drops, which only the end
// of the line's last piece has to allow for; the first 0x1A ends the window.
// Line numbers (only in tag form) count the pieces before the candidate's line:
// one per line feed, plus the extra pieces of lines of 6,117 bytes and more,
// which a look at each 6,117-byte stretch for its last line feed finds cheaply.
// The window keeps a piece's worth of bytes before the search position when it
// slides, so memory stays bounded however long a line is.

#include "engine/text_scanner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <variant>

#include "engine/byte_search.h"
#include "engine/file_handle.h"
#include "engine/multi_search.h"
#include "platform/page_memory.h"
#include "platform/text_file.h"
#include "rules/char_class.h"

bool MatchLine(const ScanParams& params, std::string_view workCopy) {
  const auto anyWord = [workCopy](const std::vector<std::string>& words, int matchType) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
      return HasAcceptedOccurrence(workCopy, word, matchType);
    });
  };
  if (!anyWord(params.words1, params.matchType1)) return false;
  if (params.words2.empty()) return true;
  return anyWord(params.words2, params.matchType2) != params.notSearch;
}

namespace {

constexpr uint64_t kNowhere = std::numeric_limits<uint64_t>::max();
constexpr size_t kDefaultBlockBytes = size_t{1} << 20;
// Bytes from a piece's start that settle where it ends: its 6,117 bytes, then a
// CR that a line feed right after it drops, then that line feed.
constexpr size_t kPieceLookahead = kPieceBytes + 2;
// Bytes kept before the search position when the window slides: the piece of a
// later candidate begins at most 6,116 bytes before it, and the line follower
// looks one byte back for the CR of a CR LF pair.
constexpr size_t kKeepBefore = kPieceBytes;

// Whether a word can stand in some work copy at all: a work copy is at most one
// piece, holds no line feed and no zero byte, and the file ends at 0x1A.
bool CanOccur(const std::string& word) {
  return !word.empty() && word.size() <= kPieceBytes &&
         word.find_first_of(std::string_view("\n\0\x1a", 3)) == std::string::npos;
}

// The stretch of the file held in memory, addressed by absolute offsets in the
// file as stored. It ends at the first 0x1A, which the fresh bytes of every
// read are checked for while they are still in cache.
class BlockWindow {
 public:
  BlockWindow(int fd, size_t blockBytes, uint64_t start, ScanBuffer& buffer)
      : m_fd(fd),
        m_blockBytes(blockBytes),
        m_capacity(blockBytes + kKeepBefore + kPieceLookahead),
        m_buffer(buffer.Get(m_capacity)),
        m_start(start),
        m_readPos(start) {}

  const char* At(uint64_t pos) const { return m_buffer + (pos - m_start); }
  uint64_t Start() const { return m_start; }
  uint64_t End() const { return m_start + m_size; }
  bool AtEnd() const { return m_atEnd; }

  // Drops the bytes before keepFrom and reads one more block. False when it
  // brought no bytes, which leaves the window at the end of the file (a read
  // error ends the file there too).
  bool ReadBlock(uint64_t keepFrom) {
    keepFrom = std::clamp(keepFrom, m_start, End());
    const size_t drop = static_cast<size_t>(keepFrom - m_start);
    if (drop > 0) {
      m_size -= drop;
      std::memmove(m_buffer, m_buffer + drop, m_size);
      m_start = keepFrom;
    }
    const size_t wanted = std::min(m_blockBytes, m_capacity - m_size);
    ssize_t got;
    do {
      got = pread(m_fd, m_buffer + m_size, wanted, static_cast<off_t>(m_readPos));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      m_atEnd = true;
      return false;
    }
    m_readPos += static_cast<uint64_t>(got);
    const char* fresh = m_buffer + m_size;
    if (const void* eofMark = std::memchr(fresh, 0x1A, static_cast<size_t>(got))) {
      got = static_cast<const char*>(eofMark) - fresh;
      m_atEnd = true;
    }
    m_size += static_cast<size_t>(got);
    return got > 0;
  }

 private:
  int m_fd;
  size_t m_blockBytes;
  size_t m_capacity;
  char* m_buffer;
  uint64_t m_start;  // file offset of m_buffer[0]
  uint64_t m_readPos;
  size_t m_size = 0;
  bool m_atEnd = false;
};

// Follows the line starts up to the search position, reading each byte once;
// in tag form it also counts the pieces read before the current line.
class LineFollower {
 public:
  LineFollower(bool countPieces, uint64_t lineStart)
      : m_countPieces(countPieces), m_lineStart(lineStart), m_scanned(lineStart) {}

  // Moves on to `to`, which lies at most at the window's end, from where the
  // last call stopped (still inside the window).
  void Advance(const BlockWindow& window, uint64_t to) {
    if (!m_countPieces) {
      if (to <= m_scanned) return;
      const char* from = window.At(m_scanned);
      if (const void* lf = memrchr(from, '\n', static_cast<size_t>(to - m_scanned))) {
        m_lineStart = m_scanned + static_cast<uint64_t>(static_cast<const char*>(lf) - from) + 1;
      }
      m_scanned = to;
      return;
    }
    while (m_scanned < to) {
      const uint64_t longFrom = m_lineStart + kPieceBytes;
      const char* from = window.At(m_scanned);
      if (m_scanned < longFrom) {
        // Every line that ends before longFrom is shorter than a piece: one
        // piece per line feed up to the last one in the stretch.
        const uint64_t stretchEnd = std::min(to, longFrom);
        const void* lf = memrchr(from, '\n', static_cast<size_t>(stretchEnd - m_scanned));
        if (!lf) {
          m_scanned = stretchEnd;
          continue;
        }
        const size_t through = static_cast<size_t>(static_cast<const char*>(lf) - from) + 1;
        m_pieces += CountByte(std::string_view(from, through), '\n');
        m_lineStart = m_scanned += through;
      } else {
        // A line of at least a piece: find its end and count its pieces.
        const void* lf = std::memchr(from, '\n', static_cast<size_t>(to - m_scanned));
        if (!lf) {
          m_scanned = to;
          return;
        }
        const uint64_t lfAt =
            m_scanned + static_cast<uint64_t>(static_cast<const char*>(lf) - from);
        const uint64_t length = lfAt - m_lineStart - (*window.At(lfAt - 1) == '\r' ? 1 : 0);
        m_pieces += length / kPieceBytes + 1;
        m_lineStart = m_scanned = lfAt + 1;
      }
    }
  }

  // The start of the line that holds the byte at the position last advanced to.
  uint64_t LineStart() const { return m_lineStart; }
  // Pieces read before that line (tag form only).
  uint64_t PiecesBefore() const { return m_pieces; }

 private:
  bool m_countPieces;
  uint64_t m_lineStart;
  uint64_t m_scanned;
  uint64_t m_pieces = 0;
};

// The earliest place where some keyword-1 word stands, keeping each search's
// next place so that every search moves through the file only once. Where the
// processor makes it pay, words share one-pass searches in sets of up to eight,
// longest words together so that short ones shorten few filters. A word of one
// byte, and every word where the shared search does not pay, has a search of
// its own (a one-byte search is a memchr, and would cut a filter to one byte).
class CandidateFinder {
 public:
  CandidateFinder(const std::vector<std::string>& words, bool ignoreCase) {
    std::vector<std::string> shared;
    for (const std::string& word : words) {
      if (!CanOccur(word)) continue;
      if (word.size() > 1 && MultiSearcher::Pays()) {
        shared.push_back(word);
      } else {
        Add(ByteSearcher(word, ignoreCase), word.size());
      }
    }
    std::stable_sort(shared.begin(), shared.end(), [](const std::string& a, const std::string& b) {
      return a.size() > b.size();
    });
    for (size_t i = 0; i < shared.size(); i += MultiSearcher::kMaxWords) {
      const auto set =
          std::span(shared).subspan(i, std::min(MultiSearcher::kMaxWords, shared.size() - i));
      if (set.size() == 1) {
        Add(ByteSearcher(set.front(), ignoreCase), set.front().size());
      } else {
        const MultiSearcher searcher(set, ignoreCase);
        Add(searcher, searcher.Longest());
      }
    }
  }

  bool Empty() const { return m_searches.empty(); }
  size_t Longest() const { return m_longest; }

  // The first place at or after `from` (never less than the last call's) where
  // a word stands wholly inside the window, or kNowhere.
  uint64_t Next(const BlockWindow& window, uint64_t from) {
    uint64_t best = kNowhere;
    for (Search& search : m_searches) best = std::min(best, NextOf(search, window, from));
    return best;
  }

 private:
  struct Search {
    std::variant<ByteSearcher, MultiSearcher> searcher;
    size_t longest;           // its longest word
    uint64_t hit = kNowhere;  // the next place at or after searchedFrom
    uint64_t searchedFrom = 0;
    uint64_t searchedEnd = 0;  // window end of that search
  };

  static uint64_t NextOf(Search& search, const BlockWindow& window, uint64_t from) {
    if (search.hit != kNowhere && search.hit >= from) return search.hit;
    uint64_t start = from;
    const size_t n = search.longest;
    if (search.hit == kNowhere && search.searchedEnd >= n) {
      // Places up to searchedEnd - n were searched already and held nothing.
      start = std::max(start, search.searchedEnd - n + 1);
    }
    search.searchedFrom = from;
    search.searchedEnd = window.End();
    search.hit = kNowhere;
    if (start < window.End()) {
      const std::string_view text(window.At(start), static_cast<size_t>(window.End() - start));
      const size_t at =
          std::visit([text](const auto& searcher) { return searcher.Find(text); }, search.searcher);
      if (at != std::string_view::npos) search.hit = start + at;
    }
    return search.hit;
  }

  template <typename Searcher>
  void Add(const Searcher& searcher, size_t longest) {
    m_searches.push_back(Search{searcher, longest});
    m_longest = std::max(m_longest, longest);
  }

  std::vector<Search> m_searches;
  size_t m_longest = 0;
};

// Scans the lines that begin in one stretch of the file; for the whole file
// that is every line.
class FileScan {
 public:
  FileScan(const std::string& path, const ScanParams& params, ResultSink& sink, int fd,
           const FileStretch& stretch, ScanBuffer& buffer)
      : m_path(path),
        m_params(params),
        m_sink(sink),
        m_stretch(stretch),
        m_to(stretch.to),
        m_window(fd, std::max<size_t>(stretch.blockBytes, 1),
                 stretch.from > 0 ? stretch.from - 1 : 0, buffer),
        m_finder(params.words1, params.ignoreCase) {}

  // False when the sink stopped the scan.
  bool Run(StretchEnd& end) {
    end = StretchEnd{};
    if (m_finder.Empty()) return true;  // no word could ever match: the file ends here
    const std::optional<uint64_t> begin = FindFirstLineStart();
    if (!begin) {
      // No line begins here; the window may have read on past the stretch's
      // end, and a 0x1A or the file's end there is the next stretch's to meet.
      end.fileEnded = m_window.AtEnd() && m_window.End() < m_to;
      return !m_stopped;
    }
    m_lines.emplace(m_params.tagForm, *begin);
    const bool finished = ScanLines(*begin);
    if (!finished) return false;
    if (m_resumeAt != kNowhere) {
      end.fileEnded = false;
      end.resumeAt = m_resumeAt;
      end.pieces = m_lines->PiecesBefore();
      return true;
    }
    if (m_stretchEnd == kNowhere) return true;
    end.fileEnded = false;
    if (m_params.tagForm) {
      m_lines->Advance(m_window, m_stretchEnd);
      end.pieces = m_lines->PiecesBefore();
    }
    return true;
  }

 private:
  // The first line start at or after the stretch's start (a line begins at 0
  // and after each line feed), if one lies before the stretch's end.
  std::optional<uint64_t> FindFirstLineStart() {
    uint64_t searched = m_window.Start();
    if (!ReadMore(searched)) return std::nullopt;
    if (m_stretch.from == 0) return 0;
    for (;;) {
      const uint64_t last = m_to - 1;  // a line feed here starts a line at `to`
      const uint64_t until = std::min(last, m_window.End());
      if (searched < until) {
        const char* from = m_window.At(searched);
        if (const void* lf = std::memchr(from, '\n', static_cast<size_t>(until - searched))) {
          return searched + static_cast<uint64_t>(static_cast<const char*>(lf) - from) + 1;
        }
        searched = until;
      }
      if (until == last || m_window.AtEnd()) return std::nullopt;
      if (!ReadMore(searched)) return std::nullopt;
    }
  }

  // Candidates first, then the exact rules for the piece of each; true when
  // the stretch (or the file) was scanned to its end.
  bool ScanLines(uint64_t searchFrom) {
    for (;;) {
      const uint64_t candidate = m_finder.Next(m_window, searchFrom);
      if (candidate == kNowhere || candidate >= m_stretchEnd) {
        if (m_window.AtEnd() || m_stretchEnd <= m_window.End()) return !m_stopped;
        // A word may begin in the last Longest() - 1 bytes and end in the next block.
        const uint64_t end = m_window.End();
        const uint64_t overlap = m_finder.Longest() - 1;
        searchFrom = std::max(searchFrom, end > overlap ? end - overlap : 0);
        if (!ReadMore(searchFrom)) return false;
        continue;
      }
      m_lines->Advance(m_window, candidate);
      const uint64_t lineStart = m_lines->LineStart();
      // Every line before this one is done; the candidate lies in the window,
      // so the rest of the stretch is never empty.
      if (m_stretch.pause && *m_stretch.pause && lineStart != m_entryLine) {
        m_resumeAt = lineStart;
        return true;
      }
      const uint64_t pieceIndex = (candidate - lineStart) / kPieceBytes;
      const uint64_t pieceStart = lineStart + pieceIndex * kPieceBytes;
      // The piece ends at its line feed or after 6,117 bytes; read on until
      // the window shows which.
      const char* piece = m_window.At(pieceStart);
      const size_t available =
          static_cast<size_t>(std::min<uint64_t>(m_window.End() - pieceStart, kPieceLookahead));
      const void* lf = std::memchr(piece, '\n', available);
      if (!lf && available < kPieceLookahead && !m_window.AtEnd()) {
        searchFrom = candidate;
        if (!ReadMore(searchFrom)) return false;
        continue;
      }
      const size_t length =
          lf ? static_cast<size_t>(static_cast<const char*>(lf) - piece) + 1 : available;
      searchFrom = ExaminePiece(pieceStart, length, lf != nullptr,
                                m_lines->PiecesBefore() + pieceIndex + 1, lineStart);
      if (m_stopped) return false;
    }
  }

  // Slides the window to keep what a later candidate may still need and reads
  // one block; the sink is asked once per block whether to go on. False on Stop.
  bool ReadMore(uint64_t searchFrom) {
    if (m_lines) m_lines->Advance(m_window, searchFrom);
    if (m_stretch.limit) {
      m_to = m_stretch.limit->Claim(m_window.End() + std::max<size_t>(m_stretch.blockBytes, 1));
    }
    if (!m_window.ReadBlock(searchFrom > kKeepBefore ? searchFrom - kKeepBefore : 0)) {
      return true;
    }
    FindStretchEnd();
    if (m_sink.KeepGoing()) return true;
    m_stopped = true;
    return false;
  }

  // The stretch ends at the first line start at or after `to`: its last line
  // is read to its end, however far past `to` that is.
  void FindStretchEnd() {
    if (m_stretchEnd != kNowhere || m_to == kToTheEnd) return;
    const uint64_t from = std::max(m_to - 1, m_endSearched);
    if (from >= m_window.End()) return;
    const char* at = m_window.At(from);
    if (const void* lf = std::memchr(at, '\n', static_cast<size_t>(m_window.End() - from))) {
      m_stretchEnd = from + static_cast<uint64_t>(static_cast<const char*>(lf) - at) + 1;
    }
    m_endSearched = m_window.End();
  }

  // Applies the exact rules to the piece that begins at pieceStart; the window
  // holds `length` bytes from there, through the line feed when endsLine, else
  // at least a piece and the two bytes after it, or the rest of the file.
  // Returns where the next piece begins.
  uint64_t ExaminePiece(uint64_t pieceStart, size_t length, bool endsLine, uint64_t lineNumber,
                        uint64_t lineStart) {
    const char* piece = m_window.At(pieceStart);
    // Bytes of the line from pieceStart on, as text-mode reading delivers them.
    size_t rest = length;
    if (endsLine) rest -= (length >= 2 && piece[length - 2] == '\r') ? 2 : 1;
    const uint64_t next = pieceStart + (rest >= kPieceBytes ? kPieceBytes : length);
    std::string_view text(piece, std::min(rest, kPieceBytes));
    text = text.substr(0, text.find('\0'));  // the line is a C string

    if (m_params.noExamples && text.starts_with("* ")) return next;
    std::string_view work = text;
    if (m_params.skipTranslation) work = work.substr(0, work.find(" : "));
    if (m_params.ignoreCase) {
      m_work.assign(work);
      FoldAsciiCase(m_work);
      work = m_work;
    }
    if (!MatchLine(m_params, work)) return next;

    const FoundLine found{m_path, static_cast<uint32_t>(lineNumber), text, m_params.tagForm};
    m_entryLine = lineStart;
    if (!m_sink.Entry(found)) m_stopped = true;
    return next;
  }

  const std::string& m_path;
  const ScanParams& m_params;
  ResultSink& m_sink;
  const FileStretch& m_stretch;
  uint64_t m_to;  // the stretch's end, as the limit said at the last block read
  BlockWindow m_window;
  std::optional<LineFollower> m_lines;  // from the first line start on
  CandidateFinder m_finder;
  uint64_t m_stretchEnd = kNowhere;  // once known
  uint64_t m_endSearched = 0;
  uint64_t m_entryLine = kNowhere;  // the start of the line of the last entry
  uint64_t m_resumeAt = kNowhere;   // where the scan paused
  std::string m_work;               // the folded work copy, reused for every piece
  bool m_stopped = false;
};

}  // namespace

void StretchLimit::Reset(uint64_t from, uint64_t to) {
  const std::lock_guard lock(m_mutex);
  m_to = to;
  m_claimed = from;
  m_closed = false;
}

uint64_t StretchLimit::Claim(uint64_t readTo) {
  const std::lock_guard lock(m_mutex);
  m_claimed = std::max(m_claimed, readTo);
  return m_to;
}

bool StretchLimit::Split(uint64_t knownEnd, uint64_t least, uint64_t& restFrom, uint64_t& restTo) {
  const std::lock_guard lock(m_mutex);
  const uint64_t end = EndOr(knownEnd);
  if (m_closed || end <= m_claimed || end - m_claimed < 2 * least) return false;
  restFrom = m_claimed + (end - m_claimed) / 2;
  restTo = m_to;
  m_to = restFrom;
  return true;
}

uint64_t StretchLimit::Unclaimed(uint64_t knownEnd) {
  const std::lock_guard lock(m_mutex);
  const uint64_t end = EndOr(knownEnd);
  return m_closed || end <= m_claimed ? 0 : end - m_claimed;
}

uint64_t StretchLimit::Close() {
  const std::lock_guard lock(m_mutex);
  m_closed = true;
  return m_to;
}

char* ScanBuffer::Get(size_t bytes) {
  if (bytes > m_capacity) {
    m_bytes = TouchedHeapArray<char>(bytes);
    m_capacity = bytes;
  }
  return m_bytes.get();
}

bool ScanFileStretch(int fd, const std::string& path, const ScanParams& params, ResultSink& sink,
                     const FileStretch& stretch, ScanBuffer& buffer, StretchEnd& end) {
  return FileScan(path, params, sink, fd, stretch, buffer).Run(end);
}

bool ScanTextFile(const std::string& path, const ScanParams& params, ResultSink& sink,
                  size_t blockBytes) {
  const FileHandle file(OpenRegularFileForReading(path));
  if (file.Get() < 0) return true;
  sink.FileBegins(path);
  ScanBuffer buffer;
  StretchEnd end;
  const FileStretch whole{0, kToTheEnd, blockBytes};
  return ScanFileStretch(file.Get(), path, params, sink, whole, buffer, end);
}

bool ScanTextFile(const std::string& path, const ScanParams& params, ResultSink& sink) {
  return ScanTextFile(path, params, sink, kDefaultBlockBytes);
}
