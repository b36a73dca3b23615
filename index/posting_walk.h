// A posting list read record by record, as both ways of reading its lines
// walk it: the file each posting names (opened when it changes), each
// (file, offset) pair once, and the postings of example lines passed over when
// the search takes no examples.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "index/posted_lines.h"

class FileIdTable;
class IndexStream;
class LineTest;
struct IndexQuery;

// A posting whose line is to be read and tested.
struct PostedLine {
  uint32_t offset = 0;
  uint32_t lineNumber = 0;
};

// Which (file, offset) pairs a posting list has given already. A list that a
// writer kept to its rules names each line once, in file and line order, so
// the common case is a check against the last pair and a push; a list out of
// that order is checked against the ordered part and a set of the rest.
class PostingsSeen {
 public:
  // expected is the node's count, which only sizes the first allocation: a
  // damaged or sparse file may claim far more than it holds.
  explicit PostingsSeen(uint64_t expected);

  // True the first time the pair is given.
  bool First(uint16_t file, uint32_t offset);

 private:
  std::vector<uint64_t> m_ordered;  // the pairs given in ascending order, before any other
  std::unordered_set<uint64_t> m_others;
};

class PostingWalk {
 public:
  // The stream stands at the first posting record of a node of count postings.
  PostingWalk(IndexStream& stream, FileIdTable& fileIds, const IndexQuery& query, uint32_t count);

  // Reads the next posting record: false at the end mark (a negative offset)
  // or where the stream ends early or was stopped.
  bool NextRecord();

  enum class Step {
    kLine,      // its line is to be read and tested
    kPassOver,  // a line given before, or an example line that gives no entry
    kNoFile,    // its file number has no table entry or its file cannot be opened: the search ends
  };
  // What the record just read asks for; first switches to its file when that
  // changed (FileBegan() then tells so). line receives the posting of kLine.
  Step Take(PostedLine* line);
  // Whether the last Take opened a new file.
  bool FileBegan() const { return m_fileBegan; }
  // The file of the postings taken: its path as stored and its reader.
  const std::string& Path() const { return m_path; }
  PostedLineReader& Dictionary() { return m_dictionary; }
  // Asks for the line a few postings ahead of the last one taken, when the
  // stream holds its record already and it names the same file.
  void PrefetchAhead() const;
  bool Stopped() const;

 private:
  IndexStream& m_stream;
  FileIdTable& m_fileIds;
  const bool m_noExamples;
  PostingsSeen m_seen;
  PostedLineReader m_dictionary;
  std::string m_path;
  int m_previousFile = -1;
  bool m_fileBegan = false;
  // The record just read.
  uint32_t m_offset = 0;
  uint32_t m_lineNumber = 0;
  uint16_t m_fileField = 0;
  uint8_t m_type = 0;
};

// The text of the line at offset when it passes test, without its line feed;
// nothing at or beyond the end of the file, or when it fails. The view lasts
// until the reader's next line.
std::optional<std::string_view> PassingText(PostedLineReader& dictionary, const LineTest& test,
                                            uint32_t offset);
