/*
 * Checks UTF-8 by letting the first byte fix the length and the second byte's range, then testing
 * the following bytes in order; the other two functions build on this, so a cut sequence makes a
 * whole text invalid.
 */
#include "platform/utf8_sequence.h"

Utf8Sequence CheckUtf8Sequence(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return {Utf8Check::kValid, 1};
  size_t length = 0;
  unsigned char low = 0x80;  // the allowed range of the second byte
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;   // shortest forms only
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // at most U+10FFFF
  } else {
    // Continuation bytes, C0 and C1 (overlong forms only) and F5 upwards.
    return {};
  }
  for (size_t k = 1; k < length; ++k) {
    // Bytes present are judged before the cut: a final E0 80 is invalid, a final E0 A0 is cut with
    // length 3.
    if (i + k >= text.size()) return {Utf8Check::kCut, length};
    const auto t = static_cast<unsigned char>(text[i + k]);
    if (k == 1 ? (t < low || t > high) : (t & 0xC0) != 0x80) return {};
  }
  return {Utf8Check::kValid, length};
}

size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const Utf8Sequence sequence = CheckUtf8Sequence(text, i);
  return sequence.check == Utf8Check::kValid ? sequence.length : 0;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}
