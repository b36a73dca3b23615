// The keyword word lists of one search: a keyword is one word, or the name of a
// word group that stands for all of its words.
#pragma once

#include <string>
#include <vector>

#include "engine/search_request.h"

class ProfileFile;

struct KeywordLists {
  std::vector<std::string> words1;  // lower case when ignoring case
  std::vector<std::string> words2;  // empty under OR: keyword 2's words join words1
  std::string keyword1Text;         // keyword 1 when it is a word (as listed), else empty
};

// Fills the lists from the request's keywords, reading the words of a group
// from the settings file's "WordGroup" section; false when the keyword-1 list
// stays empty.
bool ExpandKeywords(const SearchRequest& request, ProfileFile& settings, KeywordLists& lists);
