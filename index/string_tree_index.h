// The index file's records and the work area of index lookups.
//
// An index file is a version byte (4) followed by a search tree of node records
// in pre-order. A node record is: word length L (u8, the terminating zero byte
// included), the word (L bytes), a posting count (u32), that many 11-byte
// posting records, the end mark 0xFFFFFFFF (u32), a first child flag (u8) with,
// when it is not 0, the whole first subtree, and a second child flag (u8) with,
// when it is not 0, the whole second subtree. Integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class FileIdTable;
class IndexStream;
class LineTest;
class ResultSink;
struct IndexQuery;

inline constexpr uint8_t kIndexVersion = 4;
inline constexpr uint32_t kPostingsEndMark = 0xFFFFFFFF;
inline constexpr size_t kPostingBytes = 11;
// A stored word has at most 254 bytes of text; its length field counts one more.
inline constexpr size_t kMaxIndexWordBytes = 254;
// Kind of line of an example line (a line that begins with "* ").
inline constexpr uint8_t kExampleLineType = 2;

// One posting: a dictionary line that holds the word.
struct COffset {
  int32_t Offset = 0;       // byte position of the line in its file, as stored on disk
  uint32_t LineNumber = 0;  // the first line being 1
  int16_t FileID = 0;       // key of the dictionary file in the "FileID" table
  uint8_t Type = 0;         // kExampleLineType for an example line
};

// One node record as the index builder hands it to the writer.
struct CINode {
  std::string_view Word;
  std::span<const COffset> Postings;
};

// The work area of one lookup at a time. Nothing in it outlives one step of a
// walk, so a lookup started from a message taken in the middle of another one
// (the results view's word lookup) leaves the outer one intact.
class CStringTreeIndex {
 public:
  // Walks the node records from the one the stream stands at, in stored order,
  // until one's word equals key byte for byte (key is cut at a zero byte, as the
  // stored word is). When it answers true the stream stands at that node's first
  // posting record, and postingCount (when given) holds the node's posting
  // count, cut to what the rest of the file can hold. Asks the sink to keep
  // going once per node record and once per block of the file read; when it
  // says no, the walk ends there (answering false, the stream Stopped()). The
  // walk keeps one counter instead of a stack, so no tree depth can exhaust
  // memory; a stream that ends inside a record answers false.
  bool FindWord(IndexStream& stream, std::string_view key, ResultSink& sink,
                uint32_t* postingCount = nullptr);

  // The posting routine: finds key, then reads each posted dictionary line and
  // hands the lines that pass test to the sink, each (file, offset) once.
  // Asks the sink to keep going once per posting as well; false when it was
  // stopped or took no more entries.
  bool CollectPostings(IndexStream& stream, std::string_view key, const IndexQuery& query,
                       FileIdTable& fileIds, const LineTest& test, ResultSink& sink);

 private:
  char m_word[256] = {};  // the word of the node record just read, zero-terminated
};
