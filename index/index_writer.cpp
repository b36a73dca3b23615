/*
 * Checks the nodes before the first byte goes out, then writes the version byte, the balanced tree
 * and the chain of large nodes. WriteNode puts the fields into FieldWriter's buffer, from which
 * large blocks go to the ByteSink. FieldWriter and FileSink both remember a failed write, so a
 * result ignored midway still shows in the last Flush. A FileSink is used in the order Create,
 * Write, Finish.
 */
#include "index/index_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "rules/char_class.h"

namespace {

// Collects the fields of the file and hands them to the sink in large blocks.
class FieldWriter {
 public:
  // The 512 spare bytes cover what can gather between two flush checks: at most 260 bytes of
  // length, word, zero and count, one posting of 11, and a few bytes of flags and end mark.
  explicit FieldWriter(ByteSink& sink) : m_sink(sink) { m_buffer.reserve(kBlockBytes + 512); }

  void U8(uint8_t v) { m_buffer.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Bytes(std::string_view bytes) { m_buffer.append(bytes); }

  bool FlushIfFull() { return m_buffer.size() < kBlockBytes || Flush(); }
  bool Flush() {
    const bool ok = m_ok && m_sink.Write(m_buffer.data(), m_buffer.size());
    // Emptied after a failure too, so memory stays bounded while WriteNode goes through the rest
    // of a long list.
    m_buffer.clear();
    m_ok = ok;
    return ok;
  }

 private:
  static constexpr size_t kBlockBytes = 1 << 20;
  ByteSink& m_sink;
  std::string m_buffer;
  bool m_ok = true;
};

std::string RuleBroken(const CINode& node) {
  if (node.Word.empty() || node.Word.size() > kMaxIndexWordBytes) return "word length out of range";
  if (node.Word.find('\0') != std::string_view::npos) return "word holds a zero byte";
  if (node.Postings.empty()) return "word without postings";
  for (const COffset& posting : node.Postings) {
    // An Offset of -1 would be stored as 0xFFFFFFFF and read back as the end mark.
    if (posting.Offset < 0) return "negative offset";
    if (posting.FileID < 0) return "negative file number";
  }
  return {};
}

void WriteNode(FieldWriter& out, const CINode& node) {
  // The length counts the closing zero: "cat" gives 4, and the longest word, 254 bytes, gives 255,
  // the most one byte holds.
  out.U8(static_cast<uint8_t>(node.Word.size() + 1));
  out.Bytes(node.Word);
  out.U8(0);
  out.U32(static_cast<uint32_t>(node.Postings.size()));
  for (const COffset& posting : node.Postings) {
    out.U32(static_cast<uint32_t>(posting.Offset));
    out.U32(posting.LineNumber);
    out.U16(static_cast<uint16_t>(posting.FileID));
    out.U8(posting.Type);
    out.FlushIfFull();
  }
  out.U32(kPostingsEndMark);
}

}  // namespace

bool IndexWordLess(std::string_view a, std::string_view b) {
  const int noCase = CompareNoCase(a, b);
  return noCase != 0 ? noCase < 0 : a < b;
}

bool WriteIndexFile(std::span<const CINode> nodes, ByteSink& sink, std::string* error,
                    size_t largeNodePostings) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    std::string broken = RuleBroken(nodes[i]);
    if (broken.empty() && i > 0 && !IndexWordLess(nodes[i - 1].Word, nodes[i].Word)) {
      broken = "words not in tree order or repeated";
    }
    if (!broken.empty()) {
      if (error) *error = broken + ": " + std::string(nodes[i].Word);
      return false;
    }
  }
  std::vector<const CINode*> tree;
  std::vector<const CINode*> large;
  for (const CINode& node : nodes) {
    (node.Postings.size() > largeNodePostings ? large : tree).push_back(&node);
  }
  std::stable_sort(large.begin(), large.end(), [](const CINode* a, const CINode* b) {
    return a->Postings.size() < b->Postings.size();
  });

  FieldWriter out(sink);
  out.U8(kIndexVersion);
  // Pre-order over index ranges [lo, hi); the stack is as deep as the tree,
  // which halving keeps logarithmic.
  struct Range {
    size_t lo, hi;
    bool firstDone;
  };
  std::vector<Range> stack;
  if (!tree.empty()) stack.push_back({0, tree.size(), false});
  while (!stack.empty()) {
    const Range range = stack.back();
    // The lower middle: [0, 4) gives 1, leaving [0, 1) and [2, 4); a range of two has no first
    // subtree.
    const size_t mid = range.lo + (range.hi - range.lo - 1) / 2;
    if (!range.firstDone) {
      WriteNode(out, *tree[mid]);
      const bool hasFirst = mid > range.lo;
      out.U8(hasFirst ? 1 : 0);
      // Set through the stack because range is a copy, and before the push, which may move the
      // elements.
      stack.back().firstDone = true;
      if (hasFirst) stack.push_back({range.lo, mid, false});
    } else {
      const bool hasSecond = mid + 1 < range.hi;
      // The last flag of the tree is a second child flag of 0: the chain of
      // large nodes becomes that subtree.
      const bool last = !hasSecond && stack.size() == 1;
      out.U8(hasSecond || (last && !large.empty()) ? 1 : 0);
      if (hasSecond) {
        // Replaced, not pushed on top: a range stays on the stack only while its second flag is
        // unwritten, which is why a size of 1 can mark the last flag above.
        stack.back() = {mid + 1, range.hi, false};
      } else {
        stack.pop_back();
      }
    }
    if (!out.FlushIfFull()) break;
  }
  // Three large nodes get the flag pairs 0 1, 0 1 and 0 0. With an empty tree the first of them is
  // the root.
  for (size_t i = 0; i < large.size() && out.FlushIfFull(); ++i) {
    WriteNode(out, *large[i]);
    out.U8(0);
    out.U8(i + 1 < large.size() ? 1 : 0);
  }
  if (!out.Flush()) {
    if (error) *error = "write failed";
    return false;
  }
  return true;
}

FileSink::~FileSink() {
  if (m_fd >= 0) close(m_fd);
}

bool FileSink::Create(const std::string& nativePath, std::string* error) {
  m_fd = open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (m_fd < 0) {
    if (error) *error = nativePath + ": " + std::strerror(errno);
    return false;
  }
  m_errno = 0;
  return true;
}

bool FileSink::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0 && m_errno == 0) {
    const ssize_t put = write(m_fd, p, size);
    if (put < 0) {
      // An interrupted write is tried again; any other error stays in m_errno and makes later
      // calls write nothing.
      if (errno != EINTR) m_errno = errno;
      continue;
    }
    p += put;
    size -= static_cast<size_t>(put);
  }
  return m_errno == 0;
}

bool FileSink::Finish(std::string* error, bool sync) {
  if (m_fd < 0) return false;
  if (sync && m_errno == 0 && fsync(m_fd) != 0) m_errno = errno;
  if (close(m_fd) != 0 && m_errno == 0) m_errno = errno;
  // Cleared even when close failed, so that the destructor does not close the same number again.
  m_fd = -1;
  if (m_errno != 0) {
    if (error) *error = std::strerror(m_errno);
    return false;
  }
  return true;
}
