#include "index/posting_walk.h"

#include <algorithm>
#include <span>

#include "index/index_search.h"
#include "index/index_stream.h"
#include "index/string_tree_index.h"

namespace {

// How many postings ahead of the one being read its line is asked into the
// cache. A posting takes a few hundred nanoseconds, about what the memory
// takes to answer; asking further ahead measured slower, not faster.
constexpr size_t kPrefetchPostings = 4;

uint32_t LoadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

PostingsSeen::PostingsSeen(uint64_t expected) {
  m_ordered.reserve(static_cast<size_t>(std::min<uint64_t>(expected, 1 << 18)));
}

bool PostingsSeen::First(uint16_t file, uint32_t offset) {
  const uint64_t key = static_cast<uint64_t>(file) << 32 | offset;
  if (m_others.empty() && (m_ordered.empty() || key > m_ordered.back())) {
    m_ordered.push_back(key);
    return true;
  }
  if (std::binary_search(m_ordered.begin(), m_ordered.end(), key)) return false;
  return m_others.insert(key).second;
}

PostingWalk::PostingWalk(IndexStream& stream, FileIdTable& fileIds, const IndexQuery& query,
                         uint32_t count)
    : m_stream(stream), m_fileIds(fileIds), m_noExamples(query.noExamples), m_seen(count) {}

bool PostingWalk::NextRecord() {
  // A negative offset ends the list; the end mark is one.
  return m_stream.ReadU32(m_offset) && static_cast<int32_t>(m_offset) >= 0 &&
         m_stream.ReadU32(m_lineNumber) && m_stream.ReadU16(m_fileField) && m_stream.ReadU8(m_type);
}

PostingWalk::Step PostingWalk::Take(PostedLine* line) {
  m_fileBegan = false;
  const int currentFile = static_cast<int16_t>(m_fileField);
  if (currentFile != m_previousFile) {
    m_path = m_fileIds.PathOf(currentFile);
    if (m_path.empty() || !m_dictionary.Open(m_path)) return Step::kNoFile;
    m_fileBegan = true;
  }
  // A posting that names no file at all (file number -1 from the start) ends
  // the search like a file number without a table entry.
  if (!m_dictionary.IsOpen()) return Step::kNoFile;
  m_previousFile = currentFile;
  // A line given once is not given again by the same list (a writer gives
  // each line at most one posting), so entries stay bounded by the lines.
  if (!m_seen.First(m_fileField, m_offset) || (m_noExamples && m_type == kExampleLineType)) {
    return Step::kPassOver;
  }
  *line = {m_offset, m_lineNumber};
  return Step::kLine;
}

void PostingWalk::PrefetchAhead() const {
  constexpr size_t at = (kPrefetchPostings - 1) * kPostingBytes;
  const std::span<const unsigned char> ahead = m_stream.Ahead();
  if (ahead.size() < at + kPostingBytes) return;
  const unsigned char* const record = ahead.data() + at;
  if (static_cast<uint16_t>(record[8] | record[9] << 8) == m_fileField) {
    m_dictionary.Prefetch(LoadU32(record));
  }
}

bool PostingWalk::Stopped() const {
  return m_stream.Stopped();
}

std::optional<std::string_view> PassingText(PostedLineReader& dictionary, const LineTest& test,
                                            uint32_t offset) {
  size_t textBytes = 0;
  const std::string_view line = dictionary.LineAt(offset, &textBytes);
  const std::string_view text = line.substr(0, textBytes);  // lines are C strings
  // An offset at or beyond the end of the file names no line: nothing to report.
  if (line.empty() || !test.Passes(text)) return std::nullopt;
  return text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
}
