// Building a whole index: the index files of every index letter and the
// "FileID" table of "zvqindex.ini" with the record of each file's size and time
// (index_freshness.h), replacing the index of a directory at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One dictionary file to index.
struct IndexSource {
  std::string path;  // code page 932, as the "FileID" table names it and the search opens it
  // Index only the head part of each line (dictionary files, where a search that
  // uses the index sees only the head part); otherwise the whole line (the
  // bilingual corpus and the other slot, which a search always scans whole).
  bool headOnly = true;
};

struct IndexBuildReport {
  size_t files = 0;  // files indexed, each with its file number
  size_t words = 0;  // nodes written
  uint64_t postings = 0;
  std::vector<std::string> warnings;  // files passed over and why (UTF-8)
};

// Called now and then with the bytes of dictionary text read so far and in all;
// false stops the build (the old index stays, the work folder goes).
using IndexProgress = std::function<bool(uint64_t done, uint64_t total)>;

// Indexes the sources in their order (their file numbers count from 0; a path
// that repeats is indexed once) and replaces the index in outDir (the file
// system's own path): the new files are written into a fresh folder beside it
// first, so that a failure leaves the old index as it was. Postings stand in
// file and line order; line numbers and offsets are those of the text scan's
// pieces. Memory holds the distinct words and one index letter's postings at a
// time; the rest waits in spool files in the fresh folder. The fresh folder is
// locked while the build runs (a lock file beside it), and fresh folders of
// earlier builds that are no longer locked (a build killed outright) are
// removed when the next build starts. False, with error saying why (UTF-8),
// when the index could not be written or the build was stopped.
bool BuildIndex(const std::vector<IndexSource>& sources, const std::string& outDir,
                const IndexProgress& progress, IndexBuildReport* report, std::string* error);
