// Directory listing with the old platform's wildcards, and the bridge between
// the system's code page 932 paths and the file system's own (UTF-8) names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// `*` matches any run, `?` one byte, letters compare without regard to ASCII
// case, and "*.*" matches every name (also names without a dot).
bool MatchWildcard(std::string_view pattern, std::string_view name);

// A code page 932 path as the file system names it (UTF-8); bytes that do not
// convert are passed on unchanged.
std::string NativePath(std::string_view cp932Path);

struct DirListing {
  bool ok = true;                  // false only when the listing could not be set up
  std::vector<std::string> names;  // code page 932 file names, sorted by byte order
};

// The regular files of a directory whose names match a pattern. dirText ends in
// '/' (or is empty for the current directory) and pattern is a file-name
// pattern; a pattern holding a '/' lists the directory it names. Hidden files
// (names beginning with '.'), directories and other non-regular files are never
// listed; names that have no code page 932 form are passed over. A directory that
// does not exist or cannot be read gives ok with no names.
DirListing ListFiles(std::string_view dirText, std::string_view pattern);

// The subdirectories of a directory (sorted, without "." and ".."), for the
// registration dialogs.
DirListing ListDirectories(std::string_view dirText);
