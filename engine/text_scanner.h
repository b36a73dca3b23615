// The text scan of one dictionary file. It reads the file in large blocks,
// searches each block for the keyword-1 words first, and applies the exact
// per-line rules (pieces of 6,117 bytes, text-mode reading, the cut at " : ",
// no-examples, the boundary tests) only where a candidate stands, so that the
// entries are exactly those of reading the file piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The number of bytes one read of a line takes at most; a longer line arrives
// in pieces, each counted and reported as a line of its own.
inline constexpr size_t kPieceBytes = 6117;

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

// Where the hits go, and the scan's contact with the rest of the program.
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  // Appends one result entry; returns the result list's count afterwards.
  virtual size_t AddEntry(std::string entry) = 0;
  virtual void Pump() = 0;             // PumpOneMessage
  virtual bool StopRequested() = 0;    // the application's stop flag is 1
  virtual void UpdateViews() = 0;      // UpdateAllViews
  virtual int HitsPerRefresh() = 0;    // N, at least 1
  // The file is open and its scan begins (a file that cannot be opened never gets here).
  virtual void FileOpened() {}
};

// Whether a work copy (the text searched: cut, folded) matches: A, and with a
// keyword-2 list, B (AND) or not B (NOT).
bool MatchLine(const ScanParams& params, std::string_view workCopy);

// Builds a result entry: in tag form path + "(%7d) " + line, always + "\r\n".
std::string MakeEntry(bool tagForm, std::string_view path, uint32_t lineNumber,
                      std::string_view line);

// Scans one file (a code page 932 path as it stands in the file list). A file
// that cannot be opened gives nothing. effectiveParams must already have
// skipTranslation and noExamples cleared for file groups other than 0.
void ScanTextFile(const std::string& path, const ScanParams& params, ScanSink& sink);
// The same with the size of the blocks read at a time; small blocks let the
// tests reach every way a line, a piece or a CR LF pair can meet a block's end.
void ScanTextFile(const std::string& path, const ScanParams& params, ScanSink& sink,
                  size_t blockBytes);
