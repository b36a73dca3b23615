// The record of each dictionary file's size and time beside the "FileID" table,
// and the check that names the files changed since they were indexed.
#include "index/index_freshness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "index/index_builder.h"
#include "index/index_search.h"
#include "platform/profile_file.h"
#include "support/recording_sink.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using Why = StaleIndexFile::Why;

// Tests build real index files from small dictionaries, then ask through Stale which dictionaries
// no longer match the size and time recorded for them.
class IndexFreshnessTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Indexes the files into dir/index and gives the index settings file's path.
  std::string Build(const std::vector<std::string>& files) {
    std::vector<IndexSource> sources;
    for (const std::string& f : files) sources.push_back({f, true});
    std::string error;
    // EXPECT, since an ASSERT needs a function that returns void; after a failed build the path is
    // still returned.
    EXPECT_TRUE(BuildIndex(sources, dir.Path() + "index", nullptr, nullptr, &error)) << error;
    return dir.Path() + "index/zvqindex.ini";
  }
  // Turns each finding into a path and reason pair, in the order found, so that a test can compare
  // the whole list at once.
  static std::vector<std::pair<std::string, Why>> Stale(const std::string& settings) {
    std::vector<std::pair<std::string, Why>> found;
    for (const StaleIndexFile& f : FindStaleIndexFiles(settings)) found.emplace_back(f.path, f.why);
    return found;
  }
};

// Sets access and modification time alike. A failed ASSERT leaves only this function; the calling
// test runs on.
void SetTime(const std::string& path, timespec when) {
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(IndexFreshnessTest, FilesChangedSinceTheBuildAreNamed) {
  const std::string kept = dir.Write("kept.dic", "apple : fruit\r\n");
  const std::string grown = dir.Write("grown.dic", "bear : animal\r\n");
  const std::string touched = dir.Write("touched.dic", "cat : animal\r\n");
  const std::string rewritten = dir.Write("rewritten.dic", "dog : animal\r\n");
  const std::string gone = dir.Write("gone.dic", "eel : fish\r\n");
  // With a time far in the past, a later write gives a different time without waiting for the
  // clock to move on.
  for (const std::string& f : {kept, grown, touched, rewritten, gone}) SetTime(f, {1000000, 5});
  const std::string settings = Build({kept, grown, touched, rewritten, gone});
  EXPECT_TRUE(Stale(settings).empty());

  // Grows from 15 to 29 bytes; with the time put back, only the size can give it away.
  dir.Write("grown.dic", "bear : animal\r\nbee : insect\r\n");
  SetTime(grown, {1000000, 5});                    // a new size, the old time
  SetTime(touched, {1000000, 6});                  // one nanosecond later, the same bytes
  dir.Write("rewritten.dic", "dig : animal\r\n");  // the same size, a new time
  fs::remove(gone);
  // The order is that of the list given to Build, and the unchanged kept.dic must be absent.
  EXPECT_EQ(Stale(settings), (std::vector<std::pair<std::string, Why>>{
                                 {grown, Why::kChanged},
                                 {touched, Why::kChanged},
                                 {rewritten, Why::kChanged},
                                 {gone, Why::kGone},
                             }));
}

TEST_F(IndexFreshnessTest, TheRecordLeavesTheFileIdTableAsTheSearchReadsIt) {
  const std::string file = dir.Write("a.dic", "apple : fruit\r\n");
  const std::string settings = Build({file});
  // The search still finds the file through "FileID".
  ProfileFile indexSettings(settings);
  FileIdTable fileIds(indexSettings);
  IndexQuery query;
  query.keyword = "apple";
  query.tagForm = true;
  RecordingSink sink;
  IndexSearch(query, IndexFilePath(dir.Path() + "index/", 'a'), fileIds, sink);
  // The line number is padded to seven columns.
  EXPECT_EQ(sink.entries, (std::vector<std::string>{file + "(      1) apple : fruit\r\n"}));
}

TEST_F(IndexFreshnessTest, IndexesWithoutARecordCannotBeJudged) {
  const std::string file = dir.Write("a.dic", "apple : fruit\r\n");
  // The file does hold 15 bytes, but its time is that of the write. A stamp accepted for file 0
  // would therefore report it as changed, so an empty result shows that the stamp was passed over.
  // The last one belongs to number 1, which the table lacks.
  const struct {
    std::string stamp;  // the record's line, or none
  } cases[] = {
      {""}, {"0=15"}, {"0=15 1000000"}, {"0=x 1.000000000"}, {"0=15 1.5"}, {"1=15 1.000000000"}};
  for (const auto& c : cases) {
    const std::string settings = dir.Write(
        "old/zvqindex.ini",
        "[FileID]\n0=" + file + "\n" + (c.stamp.empty() ? "" : "[FileStamp]\n" + c.stamp + "\n"));
    EXPECT_TRUE(Stale(settings).empty()) << c.stamp;
  }
  // A settings file that does not exist gives an empty list too.
  EXPECT_TRUE(FindStaleIndexFiles(dir.Path() + "nowhere/zvqindex.ini").empty());
}

TEST(FileStampTest, FormatAndParseRoundTrip) {
  // Covers zero, a size beyond 32 bits, a time before 1970 and the largest nanosecond count.
  const FileStamp stamps[] = {{0, 0, 0}, {15, 1700000000, 123456789}, {1ull << 40, -5, 999999999}};
  for (const FileStamp& stamp : stamps) {
    EXPECT_EQ(ParseFileStamp(FormatFileStamp(stamp)), stamp) << FormatFileStamp(stamp);
  }
  // Nanoseconds are padded to nine digits: 5 is written 000000005, as a bare .5 would read as half
  // a second.
  EXPECT_EQ(FormatFileStamp({15, 1700000000, 5}), "15 1700000000.000000005");
}

}  // namespace
