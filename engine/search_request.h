// The keywords' switches of one search, read afresh from the settings file at
// its start.
#pragma once

class CNarudicApp;

struct SearchRequest {
  bool keyword1IsWord = true;  // "Option"/"Kw1Word" is 1; otherwise keyword 1 names a word group
  bool keyword2IsWord = true;
  int keyword1Group = 0;  // "Option"/"KW1Group", "KW2Group": kept, never decide anything
  int keyword2Group = 0;
  bool andSearch = true;
  bool notSearch = false;
  bool orSearch = false;
  bool ignoreCase = false;
  int matchType1 = 0;  // MatchType of keyword 1
  int matchType2 = 0;
  bool wholeWord1 = false;  // "Options"/"KW1Word": the index attempt asks for it by itself
  bool forward1 = false;    // "Options"/"KW1Forward"
  bool indexSearch = false;
  bool skipTranslation = false;  // "Option"/"Entry"
  bool noExamples = false;       // "Option"/"Example"
};

// Whole word wins over forward match, forward over backward, else plain substring.
int MatchTypeFromKeys(int wordKey, int forwardKey, int backKey);

SearchRequest ReadSearchRequest(CNarudicApp& app);
