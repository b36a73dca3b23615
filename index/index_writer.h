// Writing index files: the node records of a balanced search tree in pre-order,
// as the index search reads them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "index/string_tree_index.h"

// Receives the bytes of an index file.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(const void* data, size_t size) = 0;
};

class StringSink : public ByteSink {
 public:
  bool Write(const void* data, size_t size) override {
    m_bytes.append(static_cast<const char*>(data), size);
    return true;
  }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// A new file in the file system (path as the file system names it), flushed to
// disk by Finish.
class FileSink : public ByteSink {
 public:
  FileSink() = default;
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // Creates the file, failing when it exists; error says why.
  bool Create(const std::string& nativePath, std::string* error);
  bool Write(const void* data, size_t size) override;
  // Closes, with sync first flushing the file to disk; false (error set) when
  // any write failed.
  bool Finish(std::string* error, bool sync = true);

 private:
  int m_fd = -1;
  int m_errno = 0;
};

// The order of the tree: byte by byte with A-Z equal to a-z (every byte folded,
// as the C library's ASCII case-insensitive comparison does), ties broken by
// plain byte order, so that every word has a place of its own.
bool IndexWordLess(std::string_view a, std::string_view b);

// Nodes with more postings than this are stored after all the others.
inline constexpr size_t kLargeNodePostings = 4096;

// Writes a version-4 index file holding the nodes, which must stand in
// IndexWordLess order with each word once, as a balanced tree (the middle node
// is the root, the lower half its first subtree, the upper half its second).
// A lookup reads every record stored before its word, so nodes with more than
// largeNodePostings postings leave the tree and follow it instead, fewest
// postings first, as a chain of second subtrees hung on the last record: no
// word is then found behind another word's huge posting list (the reader
// finds a word wherever it stands). Every node must keep the rules the reader
// relies on: a word of 1 to 254 bytes without a zero byte, at least one
// posting, no negative Offset or FileID. False, with error saying why, when a
// node breaks them or the sink fails.
bool WriteIndexFile(std::span<const CINode> nodes, ByteSink& sink, std::string* error,
                    size_t largeNodePostings = kLargeNodePostings);
