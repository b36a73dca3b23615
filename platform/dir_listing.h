// Directory listing with the old platform's wildcards, and the bridge between
// the system's code page 932 paths and the file system's own (UTF-8) names.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// `*` matches any run of characters, `?` one character (a double-byte one
// whole), letters compare without regard to ASCII
// case (double-byte characters compare whole), and a trailing ".*" also matches
// a name without that extension, so "*.*" matches every name (also names
// without a dot) and "NARU5*.*" matches "NARU5A".
bool MatchWildcard(std::string_view pattern, std::string_view name);

// A code page 932 path as the file system names it (UTF-8); bytes that do not
// convert are passed on unchanged.
std::string NativePath(std::string_view cp932Path);

struct DirListing {
  // false only when the listing could not be set up for a reason that is not the
  // directory's own: out of memory or file handles (ENOMEM, EMFILE, ENFILE), a
  // loop of symbolic links in the path (ELOOP), an I/O error opening it (EIO).
  bool ok = true;
  std::vector<std::string> names;  // code page 932 names, sorted by byte order
};

// Called every kNamesPerPump directory entries while a folder is listed, so that
// a folder of many thousand files lets the front end take its events. A
// listing is never cut short: a Stop is seen by what follows it.
using ListingPump = std::function<void()>;
inline constexpr size_t kNamesPerPump = 4096;
// And every so many comparisons while the names are sorted.
inline constexpr size_t kComparisonsPerPump = 16384;

// The regular files of a directory whose names match a pattern. dirText ends in
// '/' (or is empty for the current directory) and pattern is a file-name
// pattern; a pattern holding a '/' lists the directory it names, and each name
// then carries the pattern's part up to its last '/', so that dirText + name is
// always the file's path. Symbolic links to regular files count as files.
// Hidden files (names beginning with '.'), directories and other non-regular
// files are never listed; names that have no code page 932 form (one that leads
// back to the same name) are passed over. A directory that does not exist or
// cannot be read (ENOENT, ENOTDIR, EACCES, EPERM, ENAMETOOLONG, or a read that
// fails part way) gives ok with no names.
DirListing ListFiles(std::string_view dirText, std::string_view pattern,
                     const ListingPump& pump = {});

// The subdirectories of a directory (symbolic links to directories included;
// hidden ones, "." and ".." left out), sorted by byte order, for the
// registration dialogs; failures as for ListFiles.
DirListing ListDirectories(std::string_view dirText);
