#include "view/clicked_word.h"

#include <vector>

#include "platform/cp932.h"

bool IsWordBoundary(unsigned char c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || (c >= 0x21 && c <= 0x2F) ||
         (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

std::string ClickedWord(std::string_view entry, size_t at) {
  if (at >= entry.size()) return {};
  // Start of every character, so that the walks step over double-byte
  // characters whole; a lead byte at the very end stands alone.
  std::vector<size_t> starts;
  size_t clicked = 0;  // index into starts of the character holding byte at
  for (size_t i = 0; i < entry.size();) {
    if (i <= at) clicked = starts.size();
    starts.push_back(i);
    i += IsLeadByte(static_cast<unsigned char>(entry[i])) && i + 1 < entry.size() ? 2 : 1;
  }
  auto isBoundary = [&](size_t character) {
    const size_t pos = starts[character];
    const bool doubleByte =
        pos + 1 < entry.size() && IsLeadByte(static_cast<unsigned char>(entry[pos]));
    return !doubleByte && IsWordBoundary(static_cast<unsigned char>(entry[pos]));
  };

  size_t first = clicked;
  while (first > 0 && !isBoundary(first)) --first;
  if (isBoundary(first)) ++first;  // the word starts after the boundary met
  if (first >= starts.size() || isBoundary(first)) return {};
  size_t last = first;
  while (last + 1 < starts.size() && !isBoundary(last + 1)) ++last;
  const size_t end = last + 1 < starts.size() ? starts[last + 1] : entry.size();
  return std::string(entry.substr(starts[first], end - starts[first]));
}
