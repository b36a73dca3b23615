#include "import/input_decoding.h"

#include <iconv.h>

#include <algorithm>

#include "platform/cp932.h"
#include "platform/iconv_append.h"
#include "platform/utf8_sequence.h"

namespace {

constexpr std::string_view kGeta = "\xE3\x80\x93";  // 〓

// Writes 〓 for a bad place; text is what offset counts in, to find its line.
void NoteBad(DecodedText& out, std::string_view text, size_t offset) {
  if (out.undecodable++ == 0) {
    out.firstUndecodableLine = 1 + std::count(text.begin(), text.begin() + offset, '\n');
  }
  out.utf8.append(kGeta);
}

void DecodeUtf8(std::string_view bytes, DecodedText& out) {
  const size_t bom = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  out.utf8.reserve(bytes.size());
  size_t i = bom;
  while (i < bytes.size()) {
    size_t run = i;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
    out.utf8.append(bytes.substr(i, run - i));
    i = run;
    if (i == bytes.size()) break;
    if (const size_t len = Utf8SequenceLength(bytes, i)) {
      out.utf8.append(bytes.substr(i, len));
      i += len;
    } else {
      NoteBad(out, bytes, i);
      ++i;
    }
  }
}

// EUC-JP through the system's converter (JIS X 0208 with the NEC row 13
// symbols, half-width katakana, JIS X 0212), one bad byte at a time passed over.
void DecodeEucJp(std::string_view bytes, DecodedText& out) {
  iconv_t cd = iconv_open("UTF-8", "EUC-JP");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (static_cast<unsigned char>(bytes[i]) < 0x80) {
        out.utf8 += bytes[i];
      } else {
        NoteBad(out, bytes, i);
      }
    }
    return;
  }
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  // Two EUC-JP bytes give at most three UTF-8 bytes; one byte at most two
  // (half-width katakana take two EUC-JP bytes and three UTF-8 bytes).
  out.utf8.reserve(bytes.size() * 3 / 2 + 16);
  while (!AppendConverted(cd, in, inLeft, out.utf8, 2)) {
    // A bad byte, or a character cut off at the end: one byte is passed over,
    // so that the next one can begin a character again.
    NoteBad(out, bytes, static_cast<size_t>(in - bytes.data()));
    ++in;
    --inLeft;
  }
  iconv_close(cd);
}

// Code page 932 through the system's converter; its U+FFFD for a byte that
// does not convert becomes 〓 like the other decoders' (the input itself cannot
// hold U+FFFD).
void DecodeCp932(std::string_view bytes, DecodedText& out) {
  const std::string utf8 = Cp932ToUtf8(bytes);
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  out.utf8.reserve(utf8.size());
  size_t from = 0;
  for (size_t at; (at = utf8.find(kReplacement, from)) != std::string::npos;) {
    out.utf8.append(utf8, from, at - from);
    NoteBad(out, utf8, at);
    from = at + kReplacement.size();
  }
  out.utf8.append(utf8, from);
}

}  // namespace

DecodedText DecodeToUtf8(std::string_view bytes, TextEncoding from) {
  DecodedText out;
  switch (from) {
    case TextEncoding::kUtf8:
      DecodeUtf8(bytes, out);
      break;
    case TextEncoding::kEucJp:
      DecodeEucJp(bytes, out);
      break;
    case TextEncoding::kCp932:
      DecodeCp932(bytes, out);
      break;
  }
  return out;
}
