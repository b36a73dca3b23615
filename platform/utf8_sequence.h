// Checking UTF-8 a sequence at a time: shortest forms only, no surrogates, at
// most U+10FFFF. The tools check what a user types, the import decodes files
// and the encoding check looks at a file's first block with the same rules.
#pragma once

#include <cstddef>
#include <string_view>

enum class Utf8Check {
  kValid,    // a whole sequence of `length` bytes
  kCut,      // a valid beginning that the end of the text cuts short
  kInvalid,  // no sequence begins here
};

struct Utf8Sequence {
  Utf8Check check = Utf8Check::kInvalid;
  size_t length = 0;  // the bytes the sequence has (or would have, when cut)
};

// The sequence that begins at byte i (i < text.size()).
Utf8Sequence CheckUtf8Sequence(std::string_view text, size_t i);

// The length of the whole valid sequence that begins at byte i, 0 when none
// begins there (also when the text's end cuts it).
size_t Utf8SequenceLength(std::string_view text, size_t i);

bool IsValidUtf8(std::string_view text);
