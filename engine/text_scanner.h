// The text scan of one dictionary file. It reads the file in large blocks,
// searches each block for the keyword-1 words first, and applies the exact
// per-line rules (pieces of 6,117 bytes, text-mode reading, the cut at " : ",
// no-examples, the boundary tests) only where a candidate stands, so that the
// entries are exactly those of reading the file piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/page_memory.h"
#include "rules/result_sink.h"

// What one scan looks for and how.
struct ScanParams {
  std::vector<std::string> words1;  // keyword-1 list (lower-cased when ignoreCase)
  std::vector<std::string> words2;  // keyword-2 list
  int matchType1 = 0;
  int matchType2 = 0;
  bool notSearch = false;  // with words2: A and not B instead of A and B
  bool ignoreCase = false;
  bool skipTranslation = false;  // in effect only in file group 0
  bool noExamples = false;       // in effect only in file group 0
  bool tagForm = false;
};

// Whether a work copy (the text searched: cut, folded) matches: A, and with a
// keyword-2 list, B (AND) or not B (NOT).
bool MatchLine(const ScanParams& params, std::string_view workCopy);

// Scans one file (a code page 932 path as it stands in the file list) and hands
// each matching piece to the sink. A file that cannot be opened gives nothing.
// params must already have skipTranslation and noExamples cleared for file
// groups other than 0. The sink is asked to keep going once per block read.
// False when the sink stopped the scan.
bool ScanTextFile(const std::string& path, const ScanParams& params, ResultSink& sink);
// The same with the size of the blocks read at a time; small blocks let the
// tests reach every way a line, a piece or a CR LF pair can meet a block's end.
bool ScanTextFile(const std::string& path, const ScanParams& params, ResultSink& sink,
                  size_t blockBytes);

// A stretch of a file for scanning it in parts: the lines that begin at byte
// offsets from `from` up to before `to` (a line begins at offset 0 and after
// each line feed). Its last line is read to its end, however far past `to`.
inline constexpr uint64_t kToTheEnd = std::numeric_limits<uint64_t>::max();
class StretchLimit;
struct FileStretch {
  uint64_t from = 0;
  uint64_t to = kToTheEnd;
  size_t blockBytes = size_t{1} << 20;  // read at a time
  // When the sink sets this flag, the scan pauses at the next line start where
  // a candidate stands, so that a caller holding the entries can bound them;
  // the line whose entry raised it is still scanned whole.
  const bool* pause = nullptr;
  // When set, the stretch ends where this says, which another thread may
  // move closer while the stretch is scanned (see StretchLimit); `to` is
  // then only where it ended at first.
  StretchLimit* limit = nullptr;
};

// The end of a stretch while it is scanned, which another thread may move
// closer to take the rest of the stretch for a stretch of its own: so that a
// thread with nothing left to do need not wait for one that was held up. The
// scan says how far it is about to read before each block, and the end is
// only ever moved past that, into bytes the scan has not seen.
class StretchLimit {
 public:
  // A stretch from `from` up to before `to`, not yet read.
  void Reset(uint64_t from, uint64_t to);
  // Before the scan reads on up to readTo: where the stretch ends now.
  uint64_t Claim(uint64_t readTo);
  // Ends the stretch halfway between what the scan claimed and its end (for
  // kToTheEnd, knownEnd), when that leaves both parts at least `least`
  // bytes; returns where the rest begins and its end, or false.
  bool Split(uint64_t knownEnd, uint64_t least, uint64_t& restFrom, uint64_t& restTo);
  // Bytes not yet claimed, for choosing which stretch to split.
  uint64_t Unclaimed(uint64_t knownEnd);
  // The scan is over: the end stays where it is, and is returned.
  uint64_t Close();

 private:
  uint64_t EndOr(uint64_t knownEnd) const { return m_to == kToTheEnd ? knownEnd : m_to; }

  std::mutex m_mutex;
  uint64_t m_to = kToTheEnd;
  uint64_t m_claimed = 0;
  bool m_closed = false;
};

// What the scan of a stretch learnt for the stretches after it.
struct StretchEnd {
  // Pieces read in the stretch (tag form only): line numbers of the next
  // stretch follow them.
  uint64_t pieces = 0;
  // The file ended inside the stretch (its end, a 0x1A, a read error, or no
  // word that could ever match): later stretches hold nothing.
  bool fileEnded = true;
  // kToTheEnd: the stretch was scanned to its end. Otherwise the scan paused
  // (see FileStretch::pause) and the lines that begin from here (a line start)
  // up to the stretch's end are still to be scanned; `pieces` counts the
  // pieces before it.
  uint64_t resumeAt = kToTheEnd;
};

// The block buffer of a scan, kept by a thread for all the stretches it scans.
class ScanBuffer {
 public:
  char* Get(size_t bytes);

 private:
  PageArray<char> m_bytes;
  size_t m_capacity = 0;
};

// Scans one stretch of an open file; line numbers count from 1 at the
// stretch's first line. False when the sink stopped the scan.
bool ScanFileStretch(int fd, const std::string& path, const ScanParams& params, ResultSink& sink,
                     const FileStretch& stretch, ScanBuffer& buffer, StretchEnd& end);
