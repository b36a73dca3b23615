// Replacing a file so that it is never seen half-written: the data goes into a
// temporary file in the same folder, is flushed to disk and renamed over the
// old file. On any failure the old file stays as it was.
//
// A path that is a symbolic link is followed, so the link stays and its target
// gets the new contents. A target that exists but is not a regular file (a
// named pipe, a device, a folder, a socket) is refused: renaming over it would
// put a file where the user had something else. A file with several hard links
// is replaced like any other: the name written to gets the new contents and the
// other names keep the old ones, the price of never showing a half-written file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The file that a replacement of path writes: path itself, or where the symbolic
// links that path ends in lead (a link that leads nowhere yet names the file to
// create). Empty, with error set, for a loop of links.
std::string ReplacedPath(const std::string& path, std::string* error);

// A last look before the rename, given the temporary file (written and flushed):
// returning false gives the replacement up and leaves the old file untouched;
// why then says why.
using BeforeReplace = std::function<bool(int tempFd, std::string* why)>;

// path is the file system's own (UTF-8) path. Returns false and sets error (the
// system's reason) when the file could not be replaced.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error,
                         const BeforeReplace& beforeRename = nullptr);
