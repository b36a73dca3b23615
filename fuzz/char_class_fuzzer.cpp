// CharClass, TestOccurrence, HasAcceptedOccurrence and FoldAsciiCase on
// arbitrary bytes, against the plainest reading of their rules: walk the text
// from its start one character at a time, and try every place a word stands.
//
// Input: word 0x1E text. The first byte of the word part, when present, picks the
// match type (its value modulo 5, so that an unknown type is tried too); the rest
// of the part is the word.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "rules/char_class.h"

namespace {

bool IsLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

int PlainDoubleByteClass(unsigned code) {
  // Tested in the order 7, 5, 4, 3, 6, 8, 10.
  if (code >= 0x8141 && code <= 0x817A) return 7;
  if ((code >= 0x889F && code <= 0x9872) || (code >= 0x989F && code <= 0xEA9E)) return 5;
  if (code >= 0x829F && code <= 0x82F1) return 4;
  if (code >= 0x8340 && code <= 0x8396 && code != 0x837F) return 3;
  if (code >= 0x824F && code <= 0x829A) return 6;
  if (code == 0x8140) return 8;
  return 10;
}

int PlainSingleByteClass(unsigned char c) {
  const bool letterOrDigit =
      (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  const bool punct = c >= 0x21 && c <= 0x7E && !letterOrDigit;
  if (punct || (c >= 0xA1 && c <= 0xA5)) return 1;
  if (letterOrDigit) return 0;
  if (c >= 0xA6 && c <= 0xDF) return 2;
  return 9;
}

// The class of every byte position and whether it is the second byte of a
// character, found by one walk from the start; a lead byte at the very end
// pairs with the terminating zero byte.
struct Walk {
  std::vector<int> classes;
  std::vector<bool> second;
};

Walk WalkText(std::string_view text) {
  Walk walk{std::vector<int>(text.size()), std::vector<bool>(text.size())};
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsLead(c)) {
      // A lead byte at the very end pairs with the zero byte: no such code is a
      // kanji or a mark.
      const int cls = i + 1 < text.size()
                          ? PlainDoubleByteClass(c << 8 | static_cast<unsigned char>(text[i + 1]))
                          : 10;
      walk.classes[i] = cls;
      if (i + 1 < text.size()) {
        walk.classes[i + 1] = cls;
        walk.second[i + 1] = true;
      }
      i += 2;
    } else {
      walk.classes[i++] = PlainSingleByteClass(c);
    }
  }
  return walk;
}

int ClassAt(const std::vector<int>& classes, ptrdiff_t i) {
  return i < 0 || i >= static_cast<ptrdiff_t>(classes.size()) ? 9 : classes[i];
}

bool PlainTest(const std::vector<int>& classes, int t, size_t start, size_t n) {
  const ptrdiff_t s = static_cast<ptrdiff_t>(start);
  const ptrdiff_t e = s + static_cast<ptrdiff_t>(n);
  const bool front = ClassAt(classes, s - 1) != ClassAt(classes, s);
  const bool back = ClassAt(classes, e - 1) != ClassAt(classes, e);
  switch (t) {
    case 0:
      return true;
    case 1:
      return front && back;
    case 2:
      return front;
    case 3:
      return back;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> parts = SplitParts(data, size, 2);
  const int t = parts[0].empty() ? 0 : static_cast<unsigned char>(parts[0][0]) % 5;
  const std::string_view word = parts[0].empty() ? parts[0] : parts[0].substr(1);
  const std::string_view text = parts[1];

  const Walk walk = WalkText(text);
  const std::vector<int>& classes = walk.classes;
  const ptrdiff_t n = static_cast<ptrdiff_t>(text.size());
  for (ptrdiff_t i = -2; i <= n + 1; ++i) FUZZ_CHECK(CharClass(text, i) == ClassAt(classes, i));
  for (unsigned code = 0x8100; code <= 0xFCFF; code += 0x3F) {
    FUZZ_CHECK(DoubleByteClass(code) == PlainDoubleByteClass(code));
  }

  bool accepted = false;
  if (!word.empty()) {
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
      const bool pass = PlainTest(classes, t, at, word.size());
      FUZZ_CHECK(TestOccurrence(t, text, at, word.size()) == pass);
      if (pass) {
        accepted = true;
        break;
      }
    }
  }
  FUZZ_CHECK(HasAcceptedOccurrence(text, word, t) == accepted);

  std::string folded(text);
  FoldAsciiCase(folded);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The second byte of a character keeps its value.
    const char expected =
        !walk.second[i] && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : text[i];
    FUZZ_CHECK(folded[i] == expected);
  }
  return 0;
}
