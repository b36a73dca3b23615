// Everything one search reads at its start, as one value: the desktop program
// reads it from the settings file when a search begins, the command-line
// search builds it from the settings file and its options.
#pragma once

#include <string>

class ProfileFile;

struct SearchRequest {
  std::string keyword1;        // "Keyword"/"Keyword1": a word, or the name of a word group
  std::string keyword2;        // may be empty
  bool keyword1IsWord = true;  // "Option"/"Kw1Word" is 1; otherwise keyword 1 names a word group
  bool keyword2IsWord = true;
  bool notSearch = false;  // "Keyword"/"NotSearch": A and not B; otherwise A and B
  bool orSearch = false;   // "Keyword"/"OrSearch": keyword 2's words join keyword 1's
  bool ignoreCase = false;
  int matchType1 = 0;  // MatchType of keyword 1
  int matchType2 = 0;
  bool wholeWord1 = false;  // "Options"/"KW1Word": the index attempt asks for it by itself
  bool forward1 = false;    // "Options"/"KW1Forward"
  bool indexSearch = false;
  bool skipTranslation = false;  // "Option"/"Entry"
  bool noExamples = false;       // "Option"/"Example"
  bool tagForm = false;          // "Options"/"TagForm"
  int hitsPerRefresh = 20;       // "Options"/"Hits", a decimal text
  int mode = 0;                  // "Options"/"Mode": 0 normal, 1 quick, 2 super-quick
  int threads = 0;               // "Options"/"Threads": scan threads, 0 one per core
  std::string indexDir;          // "Index"/"Dir"
};

// Whole word wins over forward match, forward over backward, else plain substring.
int MatchTypeFromKeys(int wordKey, int forwardKey, int backKey);

SearchRequest ReadSearchRequest(ProfileFile& settings);
