// The automatic recognition of the quick-mode table: which initial letters the
// main dictionary's files hold, read from their names.
#pragma once

#include <string>
#include <vector>

// One entry of the table: "Quick" / letter = pattern.
struct QuickEntry {
  char letter;          // 'A' to 'Z'
  std::string pattern;  // a file name, or a file name with a '*' at its end
  bool operator==(const QuickEntry&) const = default;
};

// The entries the names give, in the order they are to be written (a later one
// overwrites an earlier one of the same letter). The extension is what follows
// the last '.' of the name (none when the name has no '.' or begins with one):
// - one letter: the name under that letter (N5.A under A);
// - "TXT": the name under the letter before the '.', or before a digit there
//   (N5A.TXT and N5A1.TXT under A; N51.TXT nowhere);
// - a digit second: the name with its last character made '*', under the first
//   letter (N5.A1 gives N5.A* under A);
// - '-' second: with a letter third, the name under every letter from the first
//   to the third (N5.A-C under A, B and C); with a digit third, the name without
//   its last two characters plus '*' under the first letter (N5.A-1 gives N5.A*);
// - anything else: nothing.
// The first name whose extension is missing or does not begin with a letter ends
// the recognition: it and all names after it are left out. Letters compare
// without regard to case; double-byte characters are never letters or digits.
std::vector<QuickEntry> RecognizeQuickLetters(const std::vector<std::string>& names);
