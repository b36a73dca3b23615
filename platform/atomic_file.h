// Replacing a file so that it is never seen half-written: the data goes into a
// temporary file in the same folder, is flushed to disk and renamed over the
// old file. On any failure the old file stays as it was.
#pragma once

#include <string>
#include <string_view>

// path is the file system's own (UTF-8) path. Returns false and sets error (the
// system's reason) when the file could not be replaced.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error);
