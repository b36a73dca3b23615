// The lines of a long posting list read on helper threads: the entries, the
// file begins, where a stop or a refusing sink ends the list and the answer
// are those of reading every line on the calling thread, over generated
// lists with several files, repeats, example lines, offsets past the end and
// file numbers that end the search, cut into batches of every size.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "index/index_bytes.h"
#include "index/index_search.h"
#include "platform/profile_file.h"
#include "support/recording_sink.h"
#include "support/temp_dir.h"

namespace {

constexpr int kFiles = 3;
constexpr int kLinesPerFile = 300;
constexpr int kUnopenableFile = 5;  // in the table, but no such file
constexpr int kFileWithoutEntry = 9;

struct DictionaryFile {
  std::string path;
  std::vector<uint32_t> offsets;  // of each line, the first line being line 1
};

// The texts a line may hold: whole-word "cat" or not, upper case, examples.
std::string LineText(int file, int line) {
  static const char* const kinds[] = {"cat %d-%d : neko", "catalog %d-%d : list",
                                      "* a Cat %d-%d here", "CAT %d-%d : big cat",
                                      "dog %d-%d : inu"};
  char text[64];
  std::snprintf(text, sizeof text, kinds[(file * 7 + line) % 5], file, line);
  return text;
}

class ParallelPostingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string table = "[FileID]\n";
    for (int f = 0; f < kFiles; ++f) {
      DictionaryFile file;
      std::string text;
      for (int line = 0; line < kLinesPerFile; ++line) {
        file.offsets.push_back(static_cast<uint32_t>(text.size()));
        text += LineText(f, line) + (line % 3 == 0 ? "\n" : "\r\n");
      }
      file.path = dir.Write("d" + std::to_string(f) + ".txt", text);
      table += std::to_string(f) + "=" + file.path + "\n";
      files.push_back(file);
    }
    table += std::to_string(kUnopenableFile) + "=" + dir.Path() + "missing.txt\n";
    tablePath = dir.Write("zvqindex.ini", table);
  }

  // A list of count postings in runs of one file, with repeats of earlier
  // postings, example lines, offsets past the end and, when endAt is given,
  // a file number that ends the search at that posting.
  std::vector<COffset> Postings(unsigned seed, size_t count, int endingFile, size_t endAt) {
    std::mt19937 random(seed);
    std::vector<COffset> postings;
    int file = 0;
    int line = 0;
    while (postings.size() < count) {
      if (postings.size() == endAt) {
        postings.push_back({0, 1, static_cast<int16_t>(endingFile), 0});
        continue;
      }
      const unsigned roll = random() % 100;
      if (roll < 10 && !postings.empty()) {  // a repeat
        postings.push_back(postings[random() % postings.size()]);
        continue;
      }
      if (roll < 15) file = static_cast<int>(random() % kFiles);  // another file
      line = (line + 1 + static_cast<int>(random() % 3)) % kLinesPerFile;
      const DictionaryFile& f = files[static_cast<size_t>(file)];
      const bool pastTheEnd = roll == 99;
      postings.push_back({static_cast<int32_t>(pastTheEnd ? 1000000 : f.offsets[line]),
                          static_cast<uint32_t>(line + 1), static_cast<int16_t>(file),
                          static_cast<uint8_t>(LineText(file, line)[0] == '*' ? 2 : 1)});
    }
    return postings;
  }

  std::string IndexOf(const std::vector<COffset>& postings) {
    IndexBytes bytes;
    bytes.U8(kIndexVersion).U8(4).Raw(std::string("cat\0", 4));
    bytes.U32(static_cast<uint32_t>(postings.size()));
    for (const COffset& p : postings) bytes.Posting(p);
    bytes.U32(kPostingsEndMark).U8(0).U8(0);
    return dir.Write("$$TMP$$.c", bytes.Bytes());
  }

  struct Outcome {
    bool completed = false;
    std::vector<std::string> entries;
    std::vector<std::string> files;
    size_t pumps = 0;
  };
  Outcome Search(const std::string& indexPath, IndexQuery query, RecordingSink sink) {
    ProfileFile tableFile(tablePath);
    FileIdTable fileIds(tableFile);
    Outcome o;
    o.completed = IndexSearch(query, indexPath, fileIds, sink);
    o.entries = sink.entries;
    o.files = sink.files;
    o.pumps = sink.pumps;
    return o;
  }

  TempDir dir;
  std::vector<DictionaryFile> files;
  std::string tablePath;
};

IndexQuery Query(bool ignoreCase, bool noExamples) {
  IndexQuery query;
  // With ignore case every posted line passes, on a folded copy with a phrase.
  query.variant = {true, ignoreCase, ignoreCase ? IndexShape::kPhrase : IndexShape::kOneWord};
  query.keyword = "cat";
  query.firstToken = "cat";
  query.phrase = "cat";
  query.noExamples = noExamples;
  query.tagForm = true;
  return query;
}

TEST_F(ParallelPostingsTest, HelpersGiveWhatOneThreadGives) {
  const struct {
    const char* what;
    size_t count;
    int endingFile;
    size_t endAt;  // SIZE_MAX: the list ends at its end mark
  } lists[] = {
      {"several files", 3000, 0, SIZE_MAX},
      {"a file number without a table entry in the middle", 2000, kFileWithoutEntry, 1234},
      {"a file that cannot be opened in the middle", 2000, kUnopenableFile, 777},
      {"a file number of -1 first", 50, -1, 0},
  };
  // Where a stop or a refusing sink ends the list.
  const struct {
    const char* what;
    size_t stopAtPump;
    size_t lastEntry;
  } ends[] = {{"to the end", 0, 0}, {"stopped", 901, 0}, {"refused", 0, 333}};
  const size_t batchSizes[] = {1, 3, 7, 64, 1000, 5000};
  const int threadCounts[] = {2, 3, 5};  // 1, 2 and 4 helpers

  unsigned seed = 1;
  for (const auto& list : lists) {
    const std::string indexPath =
        IndexOf(Postings(seed++, list.count, list.endingFile, list.endAt));
    for (const bool ignoreCase : {false, true}) {
      for (const bool noExamples : {false, true}) {
        for (const auto& end : ends) {
          SCOPED_TRACE(std::string(list.what) + ", " + end.what +
                       (ignoreCase ? ", ignore case" : "") + (noExamples ? ", no examples" : ""));
          RecordingSink sink;
          sink.stopAtPump = end.stopAtPump;
          sink.lastEntry = end.lastEntry;
          IndexQuery query = Query(ignoreCase, noExamples);
          query.reading.threads = 1;
          const Outcome one = Search(indexPath, query, sink);
          if (list.count > 1000) {
            ASSERT_GT(one.entries.size(), 100u);  // the lists do give entries
          }
          for (const int threads : threadCounts) {
            for (const size_t batch : batchSizes) {
              SCOPED_TRACE("threads " + std::to_string(threads) + ", batch " +
                           std::to_string(batch));
              query.reading = {threads, 0, batch};
              const Outcome many = Search(indexPath, query, sink);
              EXPECT_EQ(many.completed, one.completed);
              EXPECT_EQ(many.entries, one.entries);
              EXPECT_EQ(many.files, one.files);
              // Postings are cut into batches ahead of the entries handed on, so
              // a sink that refuses an entry may have been asked about a few
              // postings after it; a stop is met at the same posting.
              if (end.lastEntry == 0) {
                EXPECT_EQ(many.pumps, one.pumps);
              } else {
                EXPECT_GE(many.pumps, one.pumps);
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
