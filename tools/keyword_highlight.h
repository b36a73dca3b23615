// Where the keywords stand in an entry, found by the rules the search matched
// it with, so that a highlight never marks what the search did not accept:
// under whole-word match "cat" in "bobcat" stays plain.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword_lists.h"
#include "engine/search_request.h"
#include "tools/terminal_text.h"

class KeywordHighlighter {
 public:
  KeywordHighlighter(const SearchRequest& request, const KeywordLists& words);

  // The accepted occurrences of keyword 1's words and, when both keywords
  // must match, of keyword 2's, each widened to whole characters, sorted and
  // merged where they touch.
  std::vector<ByteSpan> Find(std::string_view text) const;

 private:
  void AddOccurrences(std::string_view work, const std::vector<std::string>& words, int matchType,
                      std::vector<ByteSpan>& spans) const;

  const KeywordLists& m_words;
  int m_matchType1;
  int m_matchType2;
  bool m_keyword2Matches;  // AND: keyword 2's words stand in the entry too
  bool m_ignoreCase;
  bool m_headOnly;
};
