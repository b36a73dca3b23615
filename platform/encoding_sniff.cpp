#include "platform/encoding_sniff.h"

#include <unistd.h>

#include <cerrno>

#include "platform/cp932.h"
#include "platform/page_memory.h"
#include "platform/text_file.h"
#include "platform/utf8_sequence.h"

namespace {

// Valid UTF-8; a sequence cut by the end of the block counts as valid.
// multiByte tells whether one was met.
bool IsUtf8(std::string_view s, bool* multiByte) {
  *multiByte = false;
  for (size_t i = 0; i < s.size();) {
    const Utf8Sequence sequence = CheckUtf8Sequence(s, i);
    if (sequence.check == Utf8Check::kInvalid) return false;
    if (sequence.length > 1) *multiByte = true;
    if (sequence.check == Utf8Check::kCut) return true;
    i += sequence.length;
  }
  return true;
}

constexpr bool IsEucByte(unsigned char c) {
  return c >= 0xA1 && c <= 0xFE;
}

// Valid EUC-JP: JIS X 0208 pairs, half-width katakana after 0x8E and JIS X 0212
// triples after 0x8F; a character cut by the end of the block counts as valid.
// kana tells whether a kana or a symbol of JIS X 0208 (rows 1, 4 and 5) was met.
bool IsEucJp(std::string_view s, bool* multiByte, bool* kana) {
  *multiByte = false;
  *kana = false;
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    if (IsEucByte(c)) {
      len = 2;
    } else if (c == 0x8E) {
      len = 2;
    } else if (c == 0x8F) {
      len = 3;
    } else {
      return false;
    }
    for (size_t k = 1; k < len; ++k) {
      if (i + k >= s.size()) return *multiByte = true;
      const auto t = static_cast<unsigned char>(s[i + k]);
      const bool ok = (c == 0x8E) ? (t >= 0xA1 && t <= 0xDF) : IsEucByte(t);
      if (!ok) return false;
    }
    *multiByte = true;
    *kana |= c == 0xA1 || c == 0xA4 || c == 0xA5;
    i += len;
  }
  return true;
}

constexpr bool IsTrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Symbols, full-width letters and digits, kana, Greek, Cyrillic (rows 1 to 7)
// and the level-1 kanji: what ordinary Japanese text is made of.
constexpr bool IsCommonDoubleByte(unsigned code) {
  return (code >= 0x8140 && code <= 0x84BE) || (code >= 0x889F && code <= 0x9872);
}

// Valid code page 932 whose double-byte characters, if any, are all common;
// doubleByte tells whether there was one.
bool IsPlausibleCp932(std::string_view s, bool* doubleByte) {
  *doubleByte = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
    if (!IsLeadByte(c)) return false;  // 0x80, 0xA0, 0xFD-0xFF
    if (i + 1 == s.size()) break;      // cut by the block's end
    const auto t = static_cast<unsigned char>(s[++i]);
    if (!IsTrailByte(t) || !IsCommonDoubleByte(c << 8 | t)) return false;
    *doubleByte = true;
  }
  return true;
}

}  // namespace

TextEncoding SniffTextEncoding(std::string_view block) {
  if (block.starts_with("\xEF\xBB\xBF")) return TextEncoding::kUtf8;
  bool doubleByte = false;
  const bool cp932 = IsPlausibleCp932(block, &doubleByte);
  bool multiByte = false;
  if (IsUtf8(block, &multiByte) && multiByte && !(cp932 && doubleByte)) {
    return TextEncoding::kUtf8;
  }
  // Half-width katakana alone read as EUC-JP give kanji: only kana or symbols
  // in the EUC-JP reading make it the better one.
  bool kana = false;
  if (IsEucJp(block, &multiByte, &kana) && multiByte && !(cp932 && (doubleByte || !kana))) {
    return TextEncoding::kEucJp;
  }
  return TextEncoding::kCp932;
}

std::optional<TextEncoding> SniffFileEncoding(std::string_view cp932Path) {
  const int fd = OpenRegularFileForReading(cp932Path);
  if (fd < 0) return std::nullopt;
  const TextEncoding encoding = SniffFileEncoding(fd);
  close(fd);
  return encoding;
}

std::string_view TextEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return "UTF-8";
    case TextEncoding::kEucJp:
      return "EUC-JP";
    case TextEncoding::kCp932:
      break;
  }
  return "CP932";
}

TextEncoding SniffFileEncoding(int fd) {
  // One block per thread, kept and never cleared: a folder of 100,000 small
  // files is looked at once each.
  thread_local const PageArray<char> block = TouchedHeapArray<char>(kSniffBlockBytes);
  size_t got = 0;
  while (got < kSniffBlockBytes) {
    const ssize_t n = pread(fd, block.get() + got, kSniffBlockBytes - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return SniffTextEncoding(std::string_view(block.get(), got));
}
