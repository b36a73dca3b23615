// Index lookup and the posting routine of the index search.
#include "index/index_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "index/index_stream.h"
#include "index/posted_lines.h"
#include "index/string_tree_index.h"
#include "platform/dir_listing.h"
#include "platform/profile_file.h"
#include "rules/char_class.h"
#include "rules/result_sink.h"

namespace {

// How many postings ahead of the one being read its line is asked into the
// cache. A posting takes a few hundred nanoseconds, about what the memory
// takes to answer; asking further ahead measured slower, not faster.
constexpr size_t kPrefetchPostings = 4;

uint32_t LoadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Asks for the line of the posting kPrefetchPostings ahead when the index
// stream holds it already and it is of the same file. ahead begins with the
// posting after the one just read.
void PrefetchAhead(const PostedLineReader& dictionary, std::span<const unsigned char> ahead,
                   uint16_t fileField) {
  constexpr size_t at = (kPrefetchPostings - 1) * kPostingBytes;
  if (ahead.size() < at + kPostingBytes) return;
  const unsigned char* const record = ahead.data() + at;
  if (static_cast<uint16_t>(record[8] | record[9] << 8) == fileField) {
    dictionary.Prefetch(LoadU32(record));
  }
}

// Which (file, offset) pairs a posting list has given already. A list that a
// writer kept to its rules names each line once, in file and line order, so
// the common case is a check against the last pair and a push; a list out of
// that order is checked against the ordered part and a set of the rest.
class PostingsSeen {
 public:
  // expected is the node's count, which only sizes the first allocation: a
  // damaged or sparse file may claim far more than it holds.
  explicit PostingsSeen(uint64_t expected) {
    m_ordered.reserve(static_cast<size_t>(std::min<uint64_t>(expected, 1 << 18)));
  }

  // True the first time the pair is given.
  bool First(uint16_t file, uint32_t offset) {
    const uint64_t key = static_cast<uint64_t>(file) << 32 | offset;
    if (m_others.empty() && (m_ordered.empty() || key > m_ordered.back())) {
      m_ordered.push_back(key);
      return true;
    }
    if (std::binary_search(m_ordered.begin(), m_ordered.end(), key)) return false;
    return m_others.insert(key).second;
  }

 private:
  std::vector<uint64_t> m_ordered;  // the pairs given in ascending order, before any other
  std::unordered_set<uint64_t> m_others;
};

bool IsRegularReadable(const std::string& cp932Path) {
  const int fd = open(NativePath(cp932Path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return regular;
}

// The name as formed, else the same name with the other case of its index letter:
// an index may come from a tool that named its files with either case.
bool OpenIndexFile(IndexStream& stream, std::string path) {
  if (stream.Open(path)) return true;
  if (path.empty()) return false;
  char& letter = path.back();
  if (letter >= 'a' && letter <= 'z') {
    letter = static_cast<char>(letter - 0x20);
  } else if (letter >= 'A' && letter <= 'Z') {
    letter = static_cast<char>(letter + 0x20);
  } else {
    return false;
  }
  return stream.Open(path);
}

}  // namespace

std::string FileIdTable::PathOf(int fileNumber) {
  return m_file.GetString(kFileIdSection, std::to_string(fileNumber), "");
}

bool CStringTreeIndex::FindWord(IndexStream& stream, std::string_view key, ResultSink& sink,
                                uint32_t* postingCount) {
  key = key.substr(0, key.find('\0'));
  // Huge posting lists are passed over block by block: each block read asks too.
  stream.SetBlockCheck([&sink] { return sink.KeepGoing(); });
  // Pre-order walk. An ancestor whose first subtree is being walked has only
  // its second child flag left to read, so a count of such ancestors is all the
  // walk needs to remember; a second subtree's root replaces its parent outright.
  uint64_t pendingSecondFlags = 0;
  for (;;) {
    if (!sink.KeepGoing()) {
      stream.Stop();
      return false;
    }
    uint8_t wordLength;
    uint32_t count;  // the end mark ends the postings, not the count
    if (!stream.ReadU8(wordLength) || !stream.ReadBytes(m_word, wordLength)) return false;
    m_word[wordLength] = '\0';
    if (!stream.ReadU32(count)) return false;
    if (std::string_view(m_word) == key) {
      // A count that the rest of the file cannot hold is cut to what it can.
      if (postingCount) {
        *postingCount =
            static_cast<uint32_t>(std::min<uint64_t>(count, stream.Left() / kPostingBytes));
      }
      return true;
    }
    if (!stream.SkipPostings()) return false;

    uint8_t flag;
    if (!stream.ReadU8(flag)) return false;
    if (flag != 0) {
      ++pendingSecondFlags;
      continue;
    }
    // This node's first subtree is empty or done: its second child flag follows,
    // and when that is 0 too, the second flag of the nearest waiting ancestor.
    for (;;) {
      if (!stream.ReadU8(flag)) return false;
      if (flag != 0) break;
      if (pendingSecondFlags == 0) return false;
      --pendingSecondFlags;
    }
  }
}

bool CStringTreeIndex::CollectPostings(IndexStream& stream, std::string_view key,
                                       const IndexQuery& query, FileIdTable& fileIds,
                                       const LineTest& test, ResultSink& sink) {
  uint32_t postingCount = 0;
  if (!FindWord(stream, key, sink, &postingCount)) return !stream.Stopped();
  PostedLineReader dictionary;
  PostingsSeen seen(postingCount);
  std::string path;
  int previousFile = -1;
  uint32_t offset;
  // A negative offset ends the list; the end mark is one.
  bool more = stream.ReadU32(offset);
  while (more && static_cast<int32_t>(offset) >= 0) {
    if (!sink.KeepGoing()) return false;
    uint32_t lineNumber;
    uint16_t fileField;
    uint8_t type;
    if (!stream.ReadU32(lineNumber) || !stream.ReadU16(fileField) || !stream.ReadU8(type)) break;
    const int currentFile = static_cast<int16_t>(fileField);
    if (currentFile >= 0 && currentFile != previousFile && previousFile != -1) dictionary.Close();
    if (currentFile != previousFile) {
      path = fileIds.PathOf(currentFile);
      if (path.empty() || !dictionary.Open(path)) return true;
      sink.FileBegins(path);
    }
    // A posting that names no file at all (file number -1 from the start) ends
    // the search like a file number without a table entry.
    if (!dictionary.IsOpen()) return true;

    PrefetchAhead(dictionary, stream.Ahead(), fileField);
    // A line given once is not given again by the same list (a writer gives
    // each line at most one posting), so entries stay bounded by the lines.
    if (seen.First(fileField, offset) && !(query.noExamples && type == kExampleLineType)) {
      size_t textBytes = 0;
      const std::string_view line = dictionary.LineAt(offset, &textBytes);
      const std::string_view text = line.substr(0, textBytes);  // lines are C strings
      // An offset at or beyond the end of the file names no line: nothing to report.
      if (!line.empty() && test.Passes(text)) {
        const std::string_view entry =
            text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
        if (!sink.Entry(FoundLine{path, lineNumber, entry, query.tagForm})) return false;
      }
    }
    previousFile = currentFile;
    more = stream.ReadU32(offset);
  }
  return !stream.Stopped();
}

IndexPlan PlanOf(IndexVariant variant) {
  const bool ignoreCase = variant.ignoreCase;
  IndexPlan plan;
  // Forward match with ignore case has no posting routine; with exact case it
  // looks up the word itself and accepts whole words only, like whole-word
  // matching.
  plan.hasPostingRoutine = variant.wholeWord || !ignoreCase;
  plan.keyIsFirstToken = variant.shape == IndexShape::kPhrase;
  plan.onFoldedCopy = ignoreCase && variant.shape != IndexShape::kOneWord;
  switch (variant.shape) {
    case IndexShape::kOneWord:
      plan.test = ignoreCase ? IndexPlan::kEveryLine : IndexPlan::kKeyword;
      break;
    case IndexShape::kPhrase:
      plan.test = IndexPlan::kPhrase;
      break;
    case IndexShape::kWithKeyword2:
      plan.test = ignoreCase ? IndexPlan::kKeyword2 : IndexPlan::kKeywordThenKeyword2;
      break;
  }
  return plan;
}

LineTest::LineTest(const IndexPlan& plan, const IndexQuery& query)
    : m_test(plan.test), m_folded(plan.onFoldedCopy), m_query(query) {}

bool LineTest::Keyword2Holds(std::string_view text) const {
  const std::vector<std::string>& words = m_query.words2;
  const bool found = std::any_of(words.begin(), words.end(), [&](const std::string& word) {
    return HasAcceptedOccurrence(text, word, m_query.matchType2);
  });
  return m_query.notSearch ? !found : found;
}

bool LineTest::Passes(std::string_view line) const {
  if (m_test == IndexPlan::kEveryLine) return true;
  if (m_folded) {
    m_foldedCopy.assign(line);
    FoldAsciiCase(m_foldedCopy);
    line = m_foldedCopy;
  }
  switch (m_test) {
    case IndexPlan::kKeyword:
      return HasAcceptedOccurrence(line, m_query.keyword, kMatchWholeWord);
    case IndexPlan::kPhrase:
      return HasAcceptedOccurrence(line, m_query.phrase, kMatchWholeWord);
    case IndexPlan::kKeyword2:
      return Keyword2Holds(line);
    case IndexPlan::kKeywordThenKeyword2:
      return HasAcceptedOccurrence(line, m_query.keyword, kMatchWholeWord) && Keyword2Holds(line);
    case IndexPlan::kEveryLine:
      break;
  }
  return true;
}

bool IndexSearch(const IndexQuery& query, const std::string& indexPath, FileIdTable& fileIds,
                 ResultSink& sink) {
  IndexStream stream;
  if (!OpenIndexFile(stream, indexPath)) return true;
  uint8_t version;
  // An empty file ends before its version byte: as if nothing were there.
  if (!stream.ReadU8(version)) return true;
  if (version != kIndexVersion) {
    if (query.variant.shape != IndexShape::kWithKeyword2)
      sink.Problem(SearchProblem::kIndexVersion);
    return true;
  }
  const IndexPlan plan = PlanOf(query.variant);
  if (!plan.hasPostingRoutine) return true;
  const std::string_view key = plan.keyIsFirstToken ? query.firstToken : query.keyword;
  return CStringTreeIndex().CollectPostings(stream, key, query, fileIds, LineTest(plan, query),
                                            sink);
}

char IndexLetter(unsigned char c) {
  if (c >= '0' && c <= '9') return '_';
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return static_cast<char>(c);
  return '#';
}

std::string IndexFilePath(std::string_view indexDir, unsigned char firstByte) {
  std::string path(indexDir);
  path += "$$TMP$$.";
  path += IndexLetter(firstByte);
  return path;
}

std::string FindIndexSettings(std::string_view indexDir) {
  std::string path(indexDir);
  path += "zvqindex.ini";
  return IsRegularReadable(path) ? path : std::string();
}
