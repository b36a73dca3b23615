// The text the copy dialog shows and passes to the clipboard: the results back
// to back, as far as the old clipboard path could carry them.
#pragma once

#include <cstddef>
#include <string>

class CResultList;

// The most code page 932 bytes the copy text holds.
inline constexpr size_t kCopyTextLimit = 32766;

struct CopyText {
  std::string text;       // the entries, each with its CR LF, in list order
  size_t entryCount = 0;  // how many entries text holds
  bool leftOut = false;   // entries after those were left out
};

// The longest leading run of entries whose total length stays at most
// kCopyTextLimit bytes.
CopyText MakeCopyText(const CResultList& results);
