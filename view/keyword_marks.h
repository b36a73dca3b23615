// Where a search's keywords stand in an entry, so that the view can draw them
// in the highlight colours: the byte ranges of their occurrences, leftmost
// first and the longest word where several start at one place, never starting
// inside a double-byte character. With ignoreCase, single-byte letters match
// either case, as the search itself compared them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ByteSpan {
  size_t start;
  size_t length;
  bool operator==(const ByteSpan&) const = default;
};

std::vector<ByteSpan> KeywordSpans(std::string_view text, const std::vector<std::string>& words,
                                   bool ignoreCase);
