// Read-only mappings of whole files, kept across searches. The program reads
// the lines that an index names from the same few dictionary files again and
// again; a mapping that outlives one search lets a later search read them with
// no system call and no fresh page at all, where a read copies every byte from
// the page cache anew.
//
// A mapping is shared with every later request for the same file as long as
// the file has not changed (device, inode, size and modification time to the
// nanosecond); a changed file is mapped again, and only a bounded number of
// files stay mapped. Another process may still truncate a file under its
// mapping, and then every access to a page beyond the new end raises SIGBUS:
// reads go through CopyThrough, which turns such a fault into an answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class FileMapping {
 public:
  // Files kept mapped after their last user has let go, at most.
  static constexpr size_t kMaxKeptFiles = 16;
  static constexpr uint64_t kMaxKeptBytes = uint64_t{16} << 30;

  FileMapping(const char* data, size_t size) : m_data(data), m_size(size) {}
  ~FileMapping();
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  // The file's size when it was mapped.
  size_t Size() const { return m_size; }

  // Copies the bytes from offset up to and including the first byte `stop`, at
  // most maxBytes and never past Size(), into dest: the number copied. Nothing
  // when the file no longer backs a page of that range (it was truncated); a
  // fault anywhere else is left to whatever handled SIGBUS before.
  std::optional<size_t> CopyThrough(uint64_t offset, size_t maxBytes, char stop, char* dest) const;
  // Asks for the bytes at offset to be brought into the cache, for a read that
  // is to come: lines that stand far apart each miss the cache otherwise. A
  // prefetch never faults, also where the file no longer backs the page.
  void Prefetch(uint64_t offset) const {
    if (offset < m_size) __builtin_prefetch(m_data + offset);
  }

 private:
  const char* m_data;
  size_t m_size;
};

// The mapping of the regular file open at fd (which may be closed afterwards),
// shared with earlier requests for the same unchanged file; nullptr when it
// cannot be mapped. A file of no bytes has a mapping of no bytes.
std::shared_ptr<const FileMapping> MapRegularFile(int fd);
