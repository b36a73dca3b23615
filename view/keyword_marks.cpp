/*
 * Scans an entry once from left to right, trying the words at each character start and keeping the
 * longest match, so the spans come out ordered and never overlap.
 */
#include "view/keyword_marks.h"

#include "platform/cp932.h"

namespace {

unsigned char Fold(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Whether word stands at text[at...]; a trail byte is compared as it is, since
// only the single-byte letters fold.
bool StandsAt(std::string_view text, size_t at, std::string_view word, bool ignoreCase) {
  // The subtraction cannot wrap, because KeywordSpans keeps at below text.size().
  if (word.empty() || word.size() > text.size() - at) return false;
  bool trail = false;
  for (size_t i = 0; i < word.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[at + i]);
    const auto b = static_cast<unsigned char>(word[i]);
    const bool equal = ignoreCase && !trail ? Fold(a) == Fold(b) : a == b;
    if (!equal) return false;
    // A trail byte may have a lead byte's value, hence the !trail.
    trail = !trail && IsLeadByte(a);
  }
  return true;
}

}  // namespace

std::vector<ByteSpan> KeywordSpans(std::string_view text, const std::vector<std::string>& words,
                                   bool ignoreCase) {
  std::vector<ByteSpan> spans;
  for (size_t at = 0; at < text.size();) {
    size_t longest = 0;
    for (const std::string& word : words) {
      if (word.size() > longest && StandsAt(text, at, word, ignoreCase)) longest = word.size();
    }
    if (longest > 0) {
      spans.push_back({at, longest});
      // Matched text is not searched again: "aa" in "aaa" gives the single span {0, 2}.
      at += longest;
    } else {
      at += IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    }
  }
  return spans;
}
