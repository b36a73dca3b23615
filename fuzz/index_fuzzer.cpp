// The index reader on arbitrary index bytes, an arbitrary "FileID" table and an
// arbitrary dictionary file.
//
// Input: switches 0x1E key and keyword-2 words 0x1E "FileID" table 0x1E
// dictionary bytes 0x1E index bytes. The search is built as a query value, as
// the driver builds it, with a table file of its own. The key part's words are separated by
// 0x1F: the first is the keyword, the others form the keyword-2 list. The table
// part is the text of the index settings file; its values name files in the
// fuzzer's own folder ('/' is turned into '_', so no path leads out of it; the
// dictionary is the file "d"). Switch byte 0: 1 whole word (else forward
// match), 2 ignore case, 4 and 8 the shape (one word, phrase, with keyword 2),
// 16 no examples, 32 tag form, 64 NOT, 128 the table in the settings file
// instead of "zvqindex.ini"; byte 1: the keyword-2 match type (low two bits);
// byte 2, when not 0: the sink says stop at that question (times 16).
//
// FindWord is compared with a plain recursive walk of the bytes in memory: the
// same answer, and when found, the stream standing at the same byte. The whole
// index search must end cleanly, report another version exactly when it should,
// give at most one entry per distinct (file, offset) of the word's postings,
// and, once the sink said stop, ask nothing more and answer that it stopped.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "index/index_search.h"
#include "index/index_stream.h"
#include "index/string_tree_index.h"
#include "index/word_token.h"
#include "platform/cp932.h"
#include "platform/profile_file.h"
#include "support/recording_sink.h"
#include "support/temp_dir.h"

namespace {

// The node records read straight from memory, one call per record.
class PlainWalk {
 public:
  enum Answer { kFound, kNotFound, kShort };

  explicit PlainWalk(std::string_view bytes) : m_bytes(bytes) {}

  Answer Find(std::string_view key) {
    uint32_t length;
    std::string_view word;
    uint32_t count;
    if (!Take(1, length) || !TakeBytes(length, word) || !Take(4, count)) return kShort;
    if (word.substr(0, word.find('\0')) == key) return kFound;
    for (;;) {
      uint32_t offset;
      std::string_view rest;
      if (!Take(4, offset)) return kShort;
      if (offset == 0xFFFFFFFF) break;
      if (!TakeBytes(7, rest)) return kShort;
    }
    for (int child = 0; child < 2; ++child) {
      uint32_t flag;
      if (!Take(1, flag)) return kShort;
      if (flag == 0) continue;
      const Answer answer = Find(key);
      if (answer != kNotFound || child == 1) return answer;
    }
    return kNotFound;
  }

  // Distinct (file, offset) pairs of the complete posting records before the
  // first offset with its top bit set.
  size_t CountPostings() {
    std::set<std::pair<uint32_t, uint32_t>> lines;
    uint32_t offset;
    std::string_view rest;
    while (Take(4, offset) && offset < 0x80000000 && TakeBytes(7, rest)) {
      lines.emplace(static_cast<unsigned char>(rest[4]) | static_cast<unsigned char>(rest[5]) << 8,
                    offset);
    }
    return lines.size();
  }

  size_t Position() const { return m_pos; }

 private:
  bool TakeBytes(size_t n, std::string_view& out) {
    if (m_bytes.size() - m_pos < n) return false;
    out = m_bytes.substr(m_pos, n);
    m_pos += n;
    return true;
  }
  bool Take(size_t n, uint32_t& value) {
    std::string_view b;
    if (!TakeBytes(n, b)) return false;
    value = 0;
    for (size_t i = n; i-- > 0;) value = value << 8 | static_cast<unsigned char>(b[i]);
    return true;
  }

  std::string_view m_bytes;
  size_t m_pos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempDir dir;
  static const bool inFolder = chdir(dir.Path().c_str()) == 0;
  FUZZ_CHECK(inFolder);
  const std::vector<std::string_view> parts = SplitParts(data, size, 5);
  const unsigned flags = SwitchByte(parts[0], 0);
  const std::vector<std::string_view> words = [&] {
    std::vector<std::string_view> list;
    std::string_view rest = parts[1];
    for (size_t cut; (cut = rest.find('\x1f')) != std::string_view::npos;) {
      list.push_back(rest.substr(0, cut));
      rest.remove_prefix(cut + 1);
    }
    list.push_back(rest);
    return list;
  }();
  // An ignore-case search looks everything up in lower case.
  const std::string lowered = AnsiLower(words.front());
  const std::string_view key = (flags & 2) ? std::string_view(lowered) : words.front();
  std::string table(parts[2]);
  std::replace(table.begin(), table.end(), '/', '_');
  const std::string_view index = parts[4];

  unlink((dir.Path() + "zvqindex.ini").c_str());
  unlink((dir.Path() + "NARUDIC.INI").c_str());
  dir.Write((flags & 128) ? "NARUDIC.INI" : "zvqindex.ini", table);
  dir.Write("d", parts[3]);
  const std::string indexPath = dir.Write("$$TMP$$.a", index);

  // FindWord against the plain walk.
  if (!index.empty()) {
    IndexStream stream;
    FUZZ_CHECK(stream.Open(indexPath));
    uint8_t version;
    FUZZ_CHECK(stream.ReadU8(version));
    PlainWalk walk(index.substr(1));
    const std::string_view cutKey = key.substr(0, key.find('\0'));
    const PlainWalk::Answer answer = walk.Find(cutKey);
    RecordingSink pump;
    const bool found = CStringTreeIndex().FindWord(stream, key, pump);
    FUZZ_CHECK(found == (answer == PlainWalk::kFound));
    if (found) FUZZ_CHECK(stream.Consumed() == 1 + walk.Position());
  }

  // The whole index search.
  IndexQuery query;
  query.variant.wholeWord = flags & 1;
  query.variant.ignoreCase = flags & 2;
  const unsigned shape = (flags >> 2) & 3;
  query.variant.shape = shape == 1   ? IndexShape::kPhrase
                        : shape == 2 ? IndexShape::kWithKeyword2
                                     : IndexShape::kOneWord;
  const IndexVariant variant = query.variant;
  query.keyword = std::string(key);
  query.noExamples = flags & 16;
  query.tagForm = flags & 32;
  query.notSearch = flags & 64;
  query.matchType2 = SwitchByte(parts[0], 1) & 3;
  for (size_t i = 1; i < words.size(); ++i) {
    query.words2.push_back(variant.ignoreCase ? AnsiLower(words[i]) : std::string(words[i]));
  }
  query.phrase = std::string(key);
  WordTokenizer tokens(key);
  const std::optional<std::string_view> first = tokens.NextWordToken();
  query.firstToken = first ? std::string(*first) : std::string();
  const std::string tableFile = FindIndexSettings(dir.Path());
  ProfileFile tableSettings(tableFile.empty() ? dir.Path() + "NARUDIC.INI" : tableFile);
  FileIdTable fileIds(tableSettings);
  RecordingSink sink;
  sink.stopAtPump = 16u * SwitchByte(parts[0], 2);
  const bool completed = IndexSearch(query, indexPath, fileIds, sink);
  if (sink.stop) {
    FUZZ_CHECK(sink.pumps == sink.stopAtPump);
    FUZZ_CHECK(!completed);
    FUZZ_CHECK(sink.entries.size() == sink.entriesAtStop);
  }

  const bool otherVersion = !index.empty() && static_cast<unsigned char>(index[0]) != kIndexVersion;
  const bool reported = otherVersion && variant.shape != IndexShape::kWithKeyword2;
  FUZZ_CHECK(sink.problems.size() == (reported ? 1u : 0u));
  size_t postings = 0;
  if (!index.empty() && !otherVersion) {
    const IndexPlan plan = PlanOf(variant);
    PlainWalk walk(index.substr(1));
    const std::string_view lookedUp =
        plan.keyIsFirstToken ? std::string_view(query.firstToken) : key;
    if (plan.hasPostingRoutine &&
        walk.Find(lookedUp.substr(0, lookedUp.find('\0'))) == PlainWalk::kFound) {
      postings = walk.CountPostings();
    }
  }
  FUZZ_CHECK(sink.entries.size() <= postings);
  return 0;
}
