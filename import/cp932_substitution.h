// Writing Unicode text as code page 932 without losing a character silently:
// a letter with an accent that code page 932 lacks becomes its base letter
// (ō → o, é → e, by its canonical decomposition; combining accents are left
// out), anything else without a code page 932 form becomes 〓 (0x81AC, the
// mark for a missing character). Control characters other than the tab are
// treated as having no form, since a zero byte would end a line for the scan
// and 0x1A would end the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SubstitutionCounts {
  uint64_t unaccented = 0;  // written as the base letter, or an accent left out
  uint64_t geta = 0;        // written as 〓
  char32_t first = 0;       // the first character substituted, 0 while none was

  uint64_t Total() const { return unaccented + geta; }
};

// Appends utf8 to out, still UTF-8, with every character that has no code page
// 932 form substituted as above and counted into counts. A byte that is not
// part of valid UTF-8 becomes 〓 as well.
void SubstituteForCp932(std::string_view utf8, std::string& out, SubstitutionCounts& counts);

// Appends text that SubstituteForCp932 made to out in code page 932, with the
// forms of the system's converter (Utf8ToCp932), tabled once.
void AppendAsCp932(std::string_view utf8, std::string& out);
