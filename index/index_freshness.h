// Whether an index still matches its dictionary files. The index builder
// records, beside the "FileID" table of "zvqindex.ini", each file's size and
// modification time in a section of its own ("FileStamp", keyed by the same
// file numbers); readers that know only "FileID" pass over it. A file whose
// size or time differs from its record has changed since it was indexed, and
// the postings of its lines may point into the middle of other lines.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kFileStampSection = "FileStamp";

// What the index records of one dictionary file.
struct FileStamp {
  unsigned long long size = 0;
  long long seconds = 0;  // modification time
  long nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& st);
// "size seconds.nanoseconds", as the section stores it.
std::string FormatFileStamp(const FileStamp& stamp);
std::optional<FileStamp> ParseFileStamp(std::string_view text);

struct StaleIndexFile {
  std::string path;  // as the "FileID" table names it (code page 932)
  enum class Why { kChanged, kGone } why = Why::kChanged;
};

// The dictionary files of the index whose settings file (zvqindex.ini, a path
// as the file system names it) is given that no longer match their record, in
// file-number order. Files without a record (an index written before records
// were kept, or by another tool) cannot be judged and are not listed.
std::vector<StaleIndexFile> FindStaleIndexFiles(const std::string& indexSettingsPath);
