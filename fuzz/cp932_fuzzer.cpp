// The code page 932 conversion both ways on arbitrary bytes.
//
// The input is read once as code page 932 and once as UTF-8. Decoding never
// gives invalid UTF-8; what decodes without a stand-in character encodes back,
// and encoding again after a round trip changes nothing (several codes of code
// page 932 share one character, so the bytes themselves may differ). Encoding
// accepts only valid UTF-8, and what it gives decodes back to text that encodes
// to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/cp932.h"

namespace {

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t length;
    uint32_t code;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + length > s.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // As code page 932.
  const std::string utf8 = Cp932ToUtf8(input);
  FUZZ_CHECK(IsValidUtf8(utf8));
  const std::string kept = Cp932ToUtf8KeepingBytes(input);
  const bool clean = utf8.find(kReplacement) == std::string::npos;
  if (clean) FUZZ_CHECK(kept == utf8);
  const std::optional<std::string> back = Utf8ToCp932(utf8);
  FUZZ_CHECK(back.has_value() == clean);
  if (back) {
    FUZZ_CHECK(Cp932ToUtf8(*back) == utf8);
    FUZZ_CHECK(Utf8ToCp932(Cp932ToUtf8(*back)) == back);
  }

  // As UTF-8.
  const std::optional<std::string> cp932 = Utf8ToCp932(input);
  if (cp932) {
    FUZZ_CHECK(IsValidUtf8(input));
    const std::string decoded = Cp932ToUtf8(*cp932);
    FUZZ_CHECK(decoded.find(kReplacement) == std::string::npos);
    FUZZ_CHECK(Utf8ToCp932(decoded) == cp932);
  }

  // The case helpers change single-byte letters only and keep the length.
  const std::string lower = AnsiLower(input);
  const std::string upper = AnsiUpper(input);
  FUZZ_CHECK(lower.size() == size && upper.size() == size);
  FUZZ_CHECK(AnsiLower(upper) == lower && AnsiUpper(lower) == upper);
  return 0;
}
