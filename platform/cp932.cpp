#include "platform/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/iconv_append.h"

namespace {

constexpr bool IsTrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// What iconv_open gives when it has no such converter.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// One iconv handle per direction and thread, opened on first use. glibc's
// "CP932" is the Windows table (0x8160 is U+FF5E, 0x8740 is U+2460).
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (m_cd != kNoConverter) iconv_close(m_cd);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  iconv_t Get() const { return m_cd; }

 private:
  iconv_t m_cd;
};

iconv_t Cp932Decoder() {
  thread_local IconvHandle handle("UTF-8", "CP932");
  return handle.Get();
}

iconv_t Cp932Encoder() {
  thread_local IconvHandle handle("CP932", "UTF-8");
  return handle.Get();
}

// How many bytes of an undecodable place to pass over: a lead byte with a trail
// byte after it is one unknown character, anything else one byte.
size_t UndecodableLength(const char* p, size_t left) {
  const auto c = static_cast<unsigned char>(p[0]);
  if (IsLeadByte(c) && left >= 2 && IsTrailByte(static_cast<unsigned char>(p[1]))) return 2;
  return 1;
}

// Appends the decoding of cp932 to out, handing every undecodable place to
// onBad (which appends what stands for it). Never fails.
template <typename OnBad>
void Decode(std::string& out, std::string_view cp932, OnBad onBad) {
  iconv_t cd = Cp932Decoder();
  if (cd == kNoConverter) {
    // Without a converter every byte is undecodable; ASCII still passes.
    for (char c : cp932) {
      if (static_cast<unsigned char>(c) < 0x80) {
        out += c;
      } else {
        onBad(out, std::string_view(&c, 1));
      }
    }
    return;
  }
  char* in = const_cast<char*>(cp932.data());
  size_t inLeft = cp932.size();
  // One input byte gives at most three output bytes (half-width katakana, U+FFFD).
  while (!AppendConverted(cd, in, inLeft, out, 3)) {
    // EILSEQ, or EINVAL for a lead byte at the very end: pass the place over.
    const size_t bad = UndecodableLength(in, inLeft);
    onBad(out, std::string_view(in, bad));
    in += bad;
    inLeft -= bad;
  }
}

void AppendReplacement(std::string& out, std::string_view) {
  out += "\xEF\xBF\xBD";
}

}  // namespace

// The UTF-8 form of one character, or of the replacement for an undecodable
// place, and how many input bytes it stands for.
struct DecodedCharacter {
  char utf8[4] = {};  // code page 932 has only characters of the BMP: at most three bytes
  uint8_t length = 0;
  uint8_t consumed = 0;  // 0: not filled in yet
};

// The decoder's answers for every byte and every byte pair, asked once each
// (the pairs of a lead byte when the lead byte is first met), so that long
// texts convert by table lookups instead of converter calls. Decoding code
// page 932 looks at most at two bytes: a lead byte with the byte after it,
// else one byte, so the answers for those are the answers for every text.
class DecodeTable {
  using Row = std::array<DecodedCharacter, 256>;

 public:
  static DecodeTable& Get() {
    static DecodeTable table;
    return table;
  }

  void Append(std::string& out, std::string_view cp932) {
    const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
    const size_t n = cp932.size();
    // No input byte gives more than three output bytes; one more byte of room
    // lets every character be copied as four.
    const size_t start = out.size();
    out.resize(start + 3 * n + 1);
    char* w = out.data() + start;
    for (size_t i = 0; i < n;) {
      const unsigned char c = p[i];
      if (c < 0x80) {
        // Runs of ASCII, the bulk of dictionary text, are copied eight bytes at a time.
        uint64_t eight;
        if (i + 8 <= n && (std::memcpy(&eight, p + i, 8), (eight & 0x8080808080808080ull) == 0)) {
          std::memcpy(w, p + i, 8);
          w += 8;
          i += 8;
        } else {
          *w++ = static_cast<char>(c);
          ++i;
        }
        continue;
      }
      // Every byte from 0x80 on has a row of answers by the byte after it
      // (the terminating zero byte after the last): one lookup, no question
      // whether it is a lead byte.
      const Row* row = m_rows[c].load(std::memory_order_acquire);
      if (!row) row = FillRow(c);
      const DecodedCharacter* d = &(*row)[i + 1 < n ? p[i + 1] : 0];
      std::memcpy(w, d->utf8, sizeof d->utf8);
      w += d->length;
      i += d->consumed;
    }
    out.resize(static_cast<size_t>(w - out.data()));
  }

 private:
  DecodeTable() {
    for (unsigned c = 0; c < 256; ++c) Fill(m_single[c], std::string(1, static_cast<char>(c)));
  }

  // The answers for one byte by the byte after it, asked when it is first met:
  // a byte that is no lead byte is a character of its own whatever follows.
  [[gnu::noinline]] const Row* FillRow(unsigned char lead) {
    std::call_once(m_rowFilled[lead], [&] {
      auto row = std::make_unique<Row>();
      for (unsigned t = 0; t < 256; ++t) {
        if (!IsLeadByte(lead)) {
          (*row)[t] = m_single[lead];
          continue;
        }
        const std::string pair{static_cast<char>(lead), static_cast<char>(t)};
        std::string whole;
        Decode(whole, pair, AppendReplacement);
        // Either one character (or one replacement) for both bytes, or a
        // replacement for the lead byte alone and the next byte on its own.
        const DecodedCharacter& alone = m_single[t];
        DecodedCharacter& d = (*row)[t];
        if (whole == "\xEF\xBF\xBD" + std::string(alone.utf8, alone.length)) {
          Fill(d, std::string(1, static_cast<char>(lead)));
        } else {
          d.consumed = 2;
          d.length = static_cast<uint8_t>(std::min<size_t>(whole.size(), 3));
          whole.copy(d.utf8, d.length);
        }
      }
      m_rows[lead].store(row.release(), std::memory_order_release);
    });
    return m_rows[lead].load(std::memory_order_acquire);
  }

  static void Fill(DecodedCharacter& d, const std::string& one) {
    std::string utf8;
    Decode(utf8, one, AppendReplacement);
    d.consumed = 1;
    d.length = static_cast<uint8_t>(std::min<size_t>(utf8.size(), 3));
    utf8.copy(d.utf8, d.length);
  }

  std::array<DecodedCharacter, 256> m_single;
  std::array<std::atomic<const Row*>, 256> m_rows{};  // filled once, kept for the program's life
  std::array<std::once_flag, 256> m_rowFilled;
};

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  DecodeTable::Get().Append(out, cp932);
  return out;
}

void AppendCp932AsUtf8(std::string& out, std::string_view cp932) {
  DecodeTable::Get().Append(out, cp932);
}

std::string Cp932ToUtf8KeepingBytes(std::string_view cp932) {
  std::string out;
  Decode(out, cp932, [](std::string& o, std::string_view bad) { o += bad; });
  return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  iconv_t cd = Cp932Encoder();
  if (cd == kNoConverter) return std::nullopt;
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  std::string out;
  // Every character takes at most as many bytes in code page 932 as in UTF-8.
  if (!AppendConverted(cd, in, inLeft, out, 1)) return std::nullopt;
  return out;
}

namespace {

std::string ChangeAsciiCase(std::string_view text, unsigned char from, unsigned char to) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(c)) {
      ++i;  // the trail byte belongs to the character and keeps its value
    } else if (c >= from && c <= from + 25) {
      out[i] = static_cast<char>(c - from + to);
    }
  }
  return out;
}

}  // namespace

void FoldAsciiCase(char* text, size_t len) {
  for (size_t i = 0; i < len; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c)) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      text[i] = static_cast<char>(c + 0x20);
    }
  }
}

std::string AnsiLower(std::string_view cp932) {
  return ChangeAsciiCase(cp932, 'A', 'a');
}
std::string AnsiUpper(std::string_view cp932) {
  return ChangeAsciiCase(cp932, 'a', 'A');
}
