// Index lookup and the posting routine of the index search.
#include "index/index_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "index/index_stream.h"
#include "index/parallel_postings.h"
#include "index/posting_walk.h"
#include "index/string_tree_index.h"
#include "platform/dir_listing.h"
#include "platform/profile_file.h"
#include "platform/usable_cores.h"
#include "rules/char_class.h"
#include "rules/result_sink.h"

namespace {

// Helper threads for a posting list of count postings: none for a short list
// or when one thread is asked for.
int LineHelpers(const LineReading& reading, uint32_t count) {
  if (count < reading.threadedFrom) return 0;
  const int threads = reading.threads > 0 ? reading.threads : UsableCores();
  return std::clamp(threads, 1, LineReading::kMostThreads) - 1;
}

// The posting routine on the calling thread alone.
bool CollectOnThisThread(PostingWalk& walk, const LineTest& test, bool tagForm, ResultSink& sink) {
  while (walk.NextRecord()) {
    if (!sink.KeepGoing()) return false;
    PostedLine line;
    const PostingWalk::Step step = walk.Take(&line);
    if (walk.FileBegan()) sink.FileBegins(walk.Path());
    if (step == PostingWalk::Step::kNoFile) return true;
    walk.PrefetchAhead();
    if (step != PostingWalk::Step::kLine) continue;
    if (const std::optional<std::string_view> text =
            PassingText(walk.Dictionary(), test, line.offset)) {
      if (!sink.Entry(FoundLine{walk.Path(), line.lineNumber, *text, tagForm})) return false;
    }
  }
  return !walk.Stopped();
}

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
  PostingWalk walk(stream, fileIds, query, postingCount);
  if (const int helpers = LineHelpers(query.reading, postingCount); helpers > 0) {
    if (const std::optional<bool> done = CollectOnHelpers(walk, test, query, helpers, sink)) {
      return *done;
    }
  }
  return CollectOnThisThread(walk, test, query.tagForm, sink);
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
